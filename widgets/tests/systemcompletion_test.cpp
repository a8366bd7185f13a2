// Bash completion on the program's own command-line tree.

#include "widgets/tests/systemargumenttree.h"

#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CompletionCase
{
    const char *name;
    // Usually the index of the word to complete comes first, counted from 0 without the
    // executable: in {"1", "-i", "st"}, "-i" is word 0 and "st" is completed. An index past the
    // end, like 5 after a lone "-i", completes a new empty word. If the first entry is no number,
    // it counts as a word itself and the last word is completed.
    std::vector<std::string> words; // after --bash-completion-for
    std::vector<std::string> files; // made in the working directory; a trailing "/" makes a directory
    // Everything printed, down to blanks and the newline. Candidates stand in single quotes, so
    // the shell leaves "$(...)" in a file name unexpanded. A single quote within a name closes the
    // string, adds the quote in double quotes and reopens it: it's becomes 'it'"'"'s'.
    const char *reply;
};

class SystemCompletionTest : public ::testing::TestWithParam<CompletionCase>
{};

TEST_P(SystemCompletionTest, RepliesExactly)
{
    const CompletionCase &testCase = GetParam();
    const Testing::TemporaryDirectory dir;
    for (const std::string &file : testCase.files) {
        // A name must not be empty, since back() needs a last character.
        if (file.back() == '/') {
            std::filesystem::create_directories(dir.path() / file);
        } else {
            // Parent directories come first, so "dir/some.cskpr" can be written without listing
            // "dir/" as well.
            std::filesystem::create_directories((dir.path() / file).parent_path());
            Testing::writeFile(dir.file(file), "");
        }
    }

    Testing::SystemArgumentTree tree;
    std::vector<int> statuses;
    // Records the status the parser wants to exit with, so the test can go on and check it.
    // Exactly one call with 0 is expected.
    tree.parser.exitCallback = [&statuses](int status) { statuses.push_back(status); };
    std::vector<std::string> words = testCase.words;
    // With the executable put in front by the tree, {"1", "-i", "st"} reaches the parser as
    // "casketkeeper --bash-completion-for 1 -i st".
    words.insert(words.begin(), "--bash-completion-for");

    const std::filesystem::path previous = std::filesystem::current_path();
    // File names are offered relative to the working directory, so it has to be the temporary one
    // during the parse. It is process-wide and is set back before the checks, and so before "dir"
    // is destroyed at the end of the test.
    std::filesystem::current_path(dir.path());
    std::ostringstream out;
    std::streambuf *const saved = std::cout.rdbuf(out.rdbuf());
    // No constraints or callbacks are asked for; the completion request is answered all the same,
    // even on half-typed lines that would not pass validation.
    tree.parse(words, Basalt::ParseBehaviour::None);
    std::cout.rdbuf(saved);
    std::filesystem::current_path(previous);

    EXPECT_EQ(out.str(), testCase.reply);
    EXPECT_EQ(statuses, std::vector<int>{0});
}

// File names, and with them the "compopt" part, are offered only where a file can follow. An
// option with predefined values suppresses them: "threads" exists, yet "th" gives just "threaded".
// An empty word at the top level lists the operations without "--help", while no word at all lists
// both. A typed directory stays in the reply, so "dir/so" gives "dir/some.cskpr" and neither
// "dir/other" nor the "some" outside it.
INSTANTIATE_TEST_SUITE_P(
    Lines, SystemCompletionTest,
    ::testing::Values(
        CompletionCase{"EmptyLineOffersTheOperations",
                       {"0", ""},
                       {"store.cskpr"},
                       "COMPREPLY=('interactive-cli' 'qt-quick-gui' 'qt-widgets-gui' )\n"},
        CompletionCase{"NoWordsOfferEverything",
                       {"0"},
                       {},
                       "COMPREPLY=('interactive-cli' 'qt-quick-gui' 'qt-widgets-gui' '--help' )\n"},
        CompletionCase{"MissingIndexIsLikeNoWords",
                       {},
                       {},
                       "COMPREPLY=('interactive-cli' 'qt-quick-gui' 'qt-widgets-gui' '--help' )\n"},
        CompletionCase{"LongNamePrefix", {"0", "--he"}, {}, "COMPREPLY=('--help' )\n"},
        CompletionCase{"OperationPrefix", {"0", "qt"}, {}, "COMPREPLY=('qt-quick-gui' 'qt-widgets-gui' )\n"},
        CompletionCase{"AbbreviationGroupIsTakenAsTyped", {"0", "-i"}, {}, "COMPREPLY=('-i' )\n"},
        CompletionCase{"ShellOffersFileAndTheDirectory",
                       {"1", "-i", ""},
                       {"store.cskpr"},
                       "COMPREPLY=('--file' 'store.cskpr' ); compopt -o filenames\n"},
        CompletionCase{"ShellFiltersByPrefix",
                       {"1", "-i", "st"},
                       {"store.cskpr", "other"},
                       "COMPREPLY=('store.cskpr' ); compopt -o filenames\n"},
        CompletionCase{"ShellListsADirectoryOfTheTypedPath",
                       {"1", "-i", "dir/so"},
                       {"dir/some.cskpr", "dir/other", "some"},
                       "COMPREPLY=('dir/some.cskpr' ); compopt -o filenames\n"},
        CompletionCase{
            "DirectoriesAreOffered", {"1", "-i", "su"}, {"sub/"}, "COMPREPLY=('sub' ); compopt -o filenames\n"},
        CompletionCase{"QuoteInAName",
                       {"1", "-i", "it"},
                       {"it's.cskpr"},
                       "COMPREPLY=('it'\"'\"'s.cskpr' ); compopt -o filenames\n"},
        CompletionCase{"CommandSubstitutionInANameStaysLiteral",
                       {"1", "-i", "a"},
                       {"a'$(touch x)'"},
                       "COMPREPLY=('a'\"'\"'$(touch x)'\"'\"'' ); compopt -o filenames\n"},
        CompletionCase{"CommandSubstitutionInATypedDirectory",
                       {"1", "-i", "x$(touch y)/"},
                       {"x$(touch y)/f"},
                       "COMPREPLY=('x$(touch y)/f' ); compopt -o filenames\n"},
        CompletionCase{"PredefinedValues",
                       {"2", "-g", "--platformtheme", ""},
                       {"store.cskpr"},
                       "COMPREPLY=('kde' 'gnome' 'qt6ct' )\n"},
        CompletionCase{"PredefinedValuesWithPrefix",
                       {"2", "-q", "--scene-graph-render-loop", "th"},
                       {"threads"},
                       "COMPREPLY=('threaded'  )\n"},
        CompletionCase{"OptionNamePrefixUnderTheGui", {"1", "-g", "--pl"}, {}, "COMPREPLY=('--platformtheme' )\n"},
        CompletionCase{"NameEqualsSplitLeavesNoName", {"2", "-g", "--lang", "="}, {"store.cskpr"}, "COMPREPLY=()\n"},
        CompletionCase{"IndexWithBlanks",
                       {" 1", "-i", ""},
                       {"store.cskpr"},
                       "COMPREPLY=('--file' 'store.cskpr' ); compopt -o filenames\n"},
        CompletionCase{
            "NonNumericIndexCompletesTheLastWord", {"-i", "--fi"}, {"store.cskpr"}, "COMPREPLY=('--file' )\n"},
        CompletionCase{"IndexBeyondTheWords",
                       {"5", "-i"},
                       {"store.cskpr"},
                       "COMPREPLY=('--file' 'store.cskpr' ); compopt -o filenames\n"}),
    [](const auto &info) { return info.param.name; });

} // namespace
