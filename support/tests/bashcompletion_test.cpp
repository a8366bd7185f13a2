/*
 * Feeds command lines to the parser's completion pass and compares the text it prints, a COMPREPLY
 * assignment for bash with an optional compopt command. Most of this runs through SettingsTree,
 * which wires four arguments with different completion modes to a parser, and complete(), which
 * adds the leading words, captures std::cout and expects a single exit with status 0. The number
 * at the start of the words is the zero-based index of the word to complete. Two further tests
 * call the ordering and selection functions directly.
 */
#include "support/bashcompletion.h"

#include "support/argument.h"
#include "support/argumentparser.h"

#include "testing/childprocess.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Basalt::Argument;
using Basalt::ArgumentFlag;
using Basalt::CompletionMode;

// Runs the completion pass on the words after "--bash-completion-for" inside dir; returns the reply.
std::string complete(Basalt::ArgumentParser &parser, std::vector<std::string> words,
                     const std::filesystem::path &dir = std::filesystem::current_path())
{
    words.insert(words.begin(), {"tool", "--bash-completion-for"});
    std::vector<const char *> argv;
    // The pointers refer to the strings in words, so the vector must not change from here until
    // parsing is done.
    for (const std::string &word : words) {
        argv.push_back(word.c_str());
    }
    std::vector<int> statuses;
    // The callback keeps a reference to the local statuses, so every run through this function
    // installs a new one.
    parser.exitCallback = [&statuses](int status) { statuses.push_back(status); };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ostringstream out;
    // The old buffer must be back before out is destroyed, or std::cout would write into a dead
    // buffer.
    std::streambuf *const saved = std::cout.rdbuf(out.rdbuf());
    parser.interpretArguments(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(saved);
    std::filesystem::current_path(previous);
    EXPECT_EQ(statuses, std::vector<int>{0});
    return out.str();
}

// The parser is given the addresses of the members, so a tree has to stay where it was built; a
// copy's parser would still point at the first tree's arguments.
struct SettingsTree
{
    SettingsTree()
    {
        set.flags = ArgumentFlag::Combinable;
        // With no fixed count the values may already be finished, so the reply to an empty word
        // lists the other arguments after them. Arguments with a count of 1 still need their
        // value, and their replies hold values alone.
        set.requiredValueCount = Argument::anyValueCount;
        set.completionMode = CompletionMode::CompleteFromList | CompletionMode::AppendEqualsSign;
        dir.flags = ArgumentFlag::Combinable;
        dir.requiredValueCount = 1;
        dir.completionMode = CompletionMode::CompleteDirectories;
        file.flags = ArgumentFlag::Combinable;
        file.requiredValueCount = 1;
        file.completionMode = CompletionMode::CompleteFiles;
        late.flags = ArgumentFlag::Combinable;
        late.requiredValueCount = 1;
        late.completionMode = CompletionMode::CompleteFromList | CompletionMode::CallbackBeforeCompletion;
        parser.setTopLevelArguments({&set, &dir, &file, &late});
    }

    Basalt::ArgumentParser parser;
    Argument set{"set", 's', ""};
    Argument dir{"dir", 'd', ""};
    Argument file{"file", 'f', ""};
    Argument late{"late", 'l', ""};
};

TEST(BashCompletionTest, EqualsSignAfterValuesUntilOneHoldsIt)
{
    SettingsTree tree;
    tree.set.completionValues = "color size";
    EXPECT_EQ(complete(tree.parser, {"1", "--set", ""}), "COMPREPLY=('color=' 'size=' '--dir' '--file' '--late' )\n")
        << "without an opening word the other arguments follow";
    // Blanks and newlines both separate values. The "=" is appended until a value holds one
    // itself: "a" becomes "a=", "b=c" stays, and "d" after it stays bare.
    tree.set.completionValues = "a b=c\nd";
    EXPECT_EQ(complete(tree.parser, {"1", "--set", ""}), "COMPREPLY=('a=' 'b=c' 'd' '--dir' '--file' '--late' )\n");
}

TEST(BashCompletionTest, FilteredValuesWithEqualsSignAskForNoSpace)
{
    SettingsTree tree;
    tree.set.completionValues = "color size";
    // nospace keeps bash from adding a blank after "color=", so the value can be typed right
    // behind it.
    EXPECT_EQ(complete(tree.parser, {"1", "--set", "c"}), "COMPREPLY=('color='  ); compopt -o nospace\n");
}

TEST(BashCompletionTest, NameEqualsValueSplitIsUndone)
{
    SettingsTree tree;
    tree.set.completionValues = "color=red color=blue size=big";
    // Bash breaks words at "=", so "color=" arrives as two words. They count as one again when the
    // list is filtered, and the reply holds just the part after "=", because bash replaces the
    // current word alone.
    EXPECT_EQ(complete(tree.parser, {"2", "--set", "color", "="}), "COMPREPLY=('red' 'blue'  )\n");
    SettingsTree again;
    again.set.completionValues = "color=red color=blue size=big";
    EXPECT_EQ(complete(again.parser, {"3", "--set", "color", "=", "b"}), "COMPREPLY=('blue'  )\n");
}

TEST(BashCompletionTest, CallbackCanSetTheValuesFirst)
{
    SettingsTree tree;
    std::vector<std::uint64_t> indexes;
    // The test sets no values before the run, so "computed" in the reply proves that the callback
    // ran before the values were read.
    tree.late.callback = [&](const Basalt::ArgumentOccurrence &occurrence) {
        indexes.push_back(occurrence.index);
        tree.late.completionValues = "computed";
    };
    EXPECT_EQ(complete(tree.parser, {"1", "--late", ""}), "COMPREPLY=('computed' )\n");
    EXPECT_EQ(indexes, std::vector<std::uint64_t>{0});
}

TEST(BashCompletionTest, DirectoriesOrFilesOnly)
{
    const Testing::TemporaryDirectory dir;
    // With one directory and one file, both replies show that the entry of the other kind is left
    // out.
    std::filesystem::create_directory(dir.path() / "sub");
    Testing::writeFile(dir.file("plain"), "");
    SettingsTree tree;
    EXPECT_EQ(complete(tree.parser, {"1", "--dir", ""}, dir.path()), "COMPREPLY=('sub' ); compopt -o filenames\n");
    SettingsTree again;
    EXPECT_EQ(complete(again.parser, {"1", "--file", ""}, dir.path()), "COMPREPLY=('plain' ); compopt -o filenames\n");
}

struct TypedPathCase
{
    const char *name;
    const char *typed;
    const char *reply;
};

class TypedPathTest : public ::testing::TestWithParam<TypedPathCase>
{};

TEST_P(TypedPathTest, ListsMatchingEntriesQuoted)
{
    const Testing::TemporaryDirectory dir;
    // Names with a blank and a single quote make both steps visible: the typed word loses its
    // quotes and backslashes before matching, and names in the reply are quoted again.
    std::filesystem::create_directory(dir.path() / "my dir");
    Testing::writeFile(dir.file("my dir/it's"), "");
    Testing::writeFile(dir.file("my file"), "");
    SettingsTree tree;
    EXPECT_EQ(complete(tree.parser, {"1", "--file", GetParam().typed}, dir.path()), GetParam().reply);
}

// A single quote cannot stand inside single quotes, so the reply for "it's" closes them, adds the
// quote in double quotes and reopens them: 'it'"'"'s'. In the directory rows the typed path prefix
// is part of the reply, since the whole word is replaced.
INSTANTIATE_TEST_SUITE_P(
    Paths, TypedPathTest,
    ::testing::Values(
        TypedPathCase{"BackslashEscapedBlank", "my\\ f", "COMPREPLY=('my file' ); compopt -o filenames\n"},
        TypedPathCase{"QuotedName", "'my f", "COMPREPLY=('my file' ); compopt -o filenames\n"},
        TypedPathCase{"QuotedNameWithClosingQuote", "'my file'", "COMPREPLY=('my file' ); compopt -o filenames\n"},
        TypedPathCase{"DirectoryPrefix", "my\\ dir/it", "COMPREPLY=('my dir/it'\"'\"'s' ); compopt -o filenames\n"},
        TypedPathCase{"QuotedDirectoryPrefix", "'my dir'/", "COMPREPLY=('my dir/it'\"'\"'s' ); compopt -o filenames\n"},
        TypedPathCase{"EscapedQuoteInName", "my\\ dir/it\\'",
                      "COMPREPLY=('my dir/it'\"'\"'s' ); compopt -o filenames\n"},
        TypedPathCase{"MissingDirectory", "missing/x", "COMPREPLY=()\n"},
        TypedPathCase{"NoMatch", "zzz", "COMPREPLY=()\n"}),
    [](const auto &info) { return info.param.name; });

TEST(BashCompletionTest, UnreadableDirectoryListsNothing)
{
    namespace fs = std::filesystem;
    const Testing::TemporaryDirectory dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    Testing::writeFile((locked / "inside").string(), "");
    // Whoever completes must reach the directory that holds the locked one.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The rights go last: without them an ordinary user could not create the file inside.
    fs::permissions(locked, fs::perms::none);
    // However the test ends, the directory gets its rights back and can be removed.
    const struct Unlock
    {
        fs::path path;
        // unlock is declared after dir and so is destroyed first, while the directory still
        // exists. The error_code overload reports file system errors without throwing, which a
        // destructor must not do.
        ~Unlock()
        {
            std::error_code ignored;
            fs::permissions(path, fs::perms::owner_all, ignored);
        }
    } unlock{locked};

    // Root reads any directory: the completion runs as nobody then.
    const auto outcome = Testing::runAsNobody([&](std::string &reply) {
        // The build tree may sit where nobody may not go back to (a 0700 mktemp directory).
        std::filesystem::current_path(dir.path());
        SettingsTree tree;
        // The reply travels out as outcome.message, and the returned 0 as outcome.exitCode.
        reply = complete(tree.parser, {"1", "--file", "locked/"}, dir.path());
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_EQ(outcome.message, "COMPREPLY=()\n");
}

TEST(CompletionOrderTest, OperationsFirstThenByName)
{
    Argument zeta("zeta", '\0', ""), alpha("alpha", '\0', ""), beta("beta", '\0', "");
    beta.flags = zeta.flags = ArgumentFlag::Operation;
    // zeta is an operation and comes before alpha despite its name; between the two operations the
    // name decides. Checking both directions guards the strict order that sorting needs.
    EXPECT_TRUE(Basalt::compareForCompletion(&zeta, &alpha));
    EXPECT_FALSE(Basalt::compareForCompletion(&alpha, &zeta));
    EXPECT_TRUE(Basalt::compareForCompletion(&beta, &zeta));
    EXPECT_FALSE(Basalt::compareForCompletion(&zeta, &beta));
}

TEST(CompletionOrderTest, CompletableArgumentsOfALevel)
{
    Argument exclusive("exclusive", '\0', ""), combinable("combinable", '\0', ""), full("full", '\0', "");
    combinable.flags = full.flags = ArgumentFlag::Combinable;
    // The recorded occurrence uses up "full", so it is not offered again.
    full.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    std::list<Argument *> output;
    Basalt::appendCompletableArguments({&exclusive, &combinable, &full}, output);
    EXPECT_EQ(output, (std::list<Argument *>{&exclusive, &combinable}));
    exclusive.occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
    // The function appends, so the first result has to go before the second call.
    output.clear();
    Basalt::appendCompletableArguments({&exclusive, &combinable, &full}, output);
    EXPECT_EQ(output, std::list<Argument *>{&combinable});
}

} // namespace
