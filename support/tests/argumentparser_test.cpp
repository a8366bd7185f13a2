/*
 * Runs whole command lines through the parser and checks what it records, reports and calls. A
 * fixture tree links the arguments of an invented tool and passes the words on with a program name
 * in front; the results are then read from the occurrences of the individual arguments. Spellings
 * and error messages are tables of cases run by one test body each. A test that parses a second
 * line builds a fresh tree for it, so nothing recorded by the first can leak in.
 */
#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"
#include "support/parseerror.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Basalt::Argument;
using Basalt::ArgumentFlag;
using Basalt::ParseBehaviour;

// A small build tool: "build" (the default, implied by a bare word) and "clean" operations.
struct FixtureTree
{
    // Flags and counts come first, then the child lists, then the top level. The arguments left
    // without flags, such as release and debug, exclude their siblings that are not combinable
    // either.
    FixtureTree()
    {
        build.flags = ArgumentFlag::Operation | ArgumentFlag::Positional;
        clean.flags = ArgumentFlag::Operation;
        verbose.flags = ArgumentFlag::Combinable;
        level.flags = ArgumentFlag::Combinable;
        level.maxOccurrences = 2;
        for (Argument *option : {&jobs, &target, &define, &keep, &pair}) {
            option->flags = ArgumentFlag::Combinable;
        }
        jobs.requiredValueCount = 1;
        jobs.valueNames = {"count"};
        target.requiredValueCount = 1;
        target.valueNames = {"name"};
        // Added with |= after the loop, whose plain assignment would otherwise wipe the flag out.
        target.flags |= ArgumentFlag::Positional;
        define.requiredValueCount = Argument::anyValueCount;
        pair.requiredValueCount = 2;
        // The target is a child of both operations. It is one object with two parents, so the path
        // of an occurrence is what tells under which of them it was given.
        build.setChildArguments({&jobs, &target, &define, &keep, &pair, &release, &debug});
        clean.setChildArguments({&target, &force});
        // The order matters: build has to be first, since a later argument is not considered as
        // the default.
        parser.setTopLevelArguments({&build, &clean, &verbose, &level});
    }

    // Takes the words as typed after the program name, which is inserted here because the parser
    // expects it as the first entry. The words move into a member so that the array handed to the
    // parser stays alive until the next call.
    void parse(std::vector<const char *> words, ParseBehaviour behaviour = ParseBehaviour::ValidateConstraints)
    {
        m_words = std::move(words);
        m_words.insert(m_words.begin(), "tool");
        parser.parse(static_cast<int>(m_words.size()), m_words.data(), behaviour);
    }

    // Converts the C strings so that a comparison looks at the text and not at the pointers. An
    // occurrence that does not exist makes at() throw, which fails the test instead of reading
    // past the end.
    static std::vector<std::string> values(const Argument &argument, std::size_t occurrence = 0)
    {
        const auto &given = argument.occurrences.at(occurrence).values;
        return {given.begin(), given.end()};
    }

    Basalt::ArgumentParser parser;
    Argument build{"build", 'b', "builds a target"};
    Argument clean{"clean", 'c', "removes what was built"};
    Argument verbose{"verbose", 'v', "talks more"};
    Argument level{"level", 'l', "raises the level"};
    Argument jobs{"jobs", 'j', "number of parallel jobs"};
    Argument target{"target", 't', "what to build"};
    Argument define{"define", 'D', "defines variables"};
    Argument keep{"keep", 'k', "keeps going"};
    Argument pair{"pair", 'p', "two values"};
    Argument release{"release", 'r', "optimised"};
    Argument debug{"debug", 'd', "with symbols"};
    Argument force{"force", 'f', "removes everything"};

private:
    std::vector<const char *> m_words;
};

// Redirects a stream into a buffer for the lifetime of the object. The destructor gives the stream
// its old buffer back; without that it would go on writing into one that has been destroyed.
class CapturedStream
{
public:
    explicit CapturedStream(std::ostream &stream)
        : m_stream(stream)
        , m_old(stream.rdbuf(m_buffer.rdbuf()))
    {}
    ~CapturedStream() { m_stream.rdbuf(m_old); }
    std::string text() const { return m_buffer.str(); }

private:
    std::ostream &m_stream;
    // Must stay declared before m_old, whose initialiser already uses this buffer: members are
    // constructed in the order of declaration.
    std::ostringstream m_buffer;
    std::streambuf *m_old;
};

class ArgumentParserTest : public ::testing::Test
{
protected:
    // Runs after the tree is constructed, so it overrides whatever the parser took from the
    // environment. The expected messages rely on having no escape codes in them.
    void SetUp() override { Basalt::escapeCodesEnabled = false; }
    void TearDown() override { Basalt::escapeCodesEnabled = m_saved; }

    FixtureTree tree;

private:
    bool m_saved = Basalt::escapeCodesEnabled;
};

// An empty command line still implies the default operation, so it gets one occurrence with
// neither values nor path. Neither the program name nor the implied operation counts as read.
TEST_F(ArgumentParserTest, NoWordsGiveTheDefaultArgumentAnEmptyOccurrence)
{
    tree.parse({});
    ASSERT_EQ(tree.build.occurrences.size(), 1u);
    EXPECT_TRUE(tree.build.occurrences[0].values.empty());
    EXPECT_TRUE(tree.build.occurrences[0].path.empty());
    EXPECT_STREQ(tree.parser.executable, "tool");
    EXPECT_EQ(tree.parser.argumentsRead, 0u);
}

// With not even a program name there is nothing to imply a default from, unlike in the test above.
TEST_F(ArgumentParserTest, ZeroWordsReadNothing)
{
    tree.parser.parse(0, nullptr, ParseBehaviour::ValidateConstraints);
    EXPECT_EQ(tree.parser.executable, nullptr);
    EXPECT_FALSE(tree.build.isPresent());
}

struct ValueSpellingCase
{
    const char *name;
    // Without the program name, which FixtureTree::parse puts in front.
    std::vector<const char *> words;
};

class ValueSpellingTest : public ArgumentParserTest, public ::testing::WithParamInterface<ValueSpellingCase>
{};

// All spellings must end in the same state. Six of the seven do not mention build, yet it has to
// be present and appear in the path of the target.
TEST_P(ValueSpellingTest, GivesTheImplicitOperationsPositionalItsValue)
{
    tree.parse(GetParam().words);
    ASSERT_TRUE(tree.build.isPresent());
    ASSERT_TRUE(tree.target.isPresent());
    EXPECT_EQ(FixtureTree::values(tree.target), std::vector<std::string>{"x.out"});
    EXPECT_EQ(tree.target.occurrences[0].path, std::vector<Argument *>{&tree.build});
}

// After a letter the value may be glued on, follow an equals sign or be the next word. The equals
// sign is a separator and not part of the value: "-t=x.out" gives "x.out".
INSTANTIATE_TEST_SUITE_P(Spellings, ValueSpellingTest,
                         ::testing::Values(ValueSpellingCase{"BareWord", {"x.out"}},
                                           ValueSpellingCase{"LetterAndWord", {"-t", "x.out"}},
                                           ValueSpellingCase{"LetterGlued", {"-tx.out"}},
                                           ValueSpellingCase{"NameWithEquals", {"--target=x.out"}},
                                           ValueSpellingCase{"LetterWithEquals", {"-t=x.out"}},
                                           ValueSpellingCase{"NameAndWord", {"--target", "x.out"}},
                                           ValueSpellingCase{"OperationFirst", {"build", "x.out"}}),
                         [](const auto &info) { return info.param.name; });

// One word holds two arguments: the k needs no value, so the j is read as the next letter, and
// since jobs needs a value the rest of the word becomes "4". The index counts arguments rather
// than words, which is why keep and jobs differ although they share a word.
TEST_F(ArgumentParserTest, AbbreviationGroupRecordsEveryLetterAndCountsEach)
{
    tree.parse({"-kj4", "--verbose"});
    ASSERT_TRUE(tree.keep.isPresent());
    ASSERT_TRUE(tree.jobs.isPresent());
    EXPECT_EQ(tree.keep.occurrences[0].index, 0u);
    EXPECT_EQ(tree.jobs.occurrences[0].index, 1u);
    EXPECT_EQ(FixtureTree::values(tree.jobs), std::vector<std::string>{"4"});
    ASSERT_TRUE(tree.verbose.isPresent());
    EXPECT_EQ(tree.verbose.occurrences[0].index, 3u);
    EXPECT_TRUE(tree.verbose.occurrences[0].path.empty());
    EXPECT_EQ(tree.parser.argumentsRead, 4u) << "build, keep, jobs and verbose";
}

TEST_F(ArgumentParserTest, FixedValueCountTakesWordsThatNameArguments)
{
    // The count of two is fixed, so the next two words are taken whatever they look like. This is
    // how a value that starts with a dash can be passed.
    tree.parse({"--pair", "--verbose", "-k"});
    EXPECT_EQ(FixtureTree::values(tree.pair), (std::vector<std::string>{"--verbose", "-k"}));
    EXPECT_FALSE(tree.verbose.isPresent());
    EXPECT_FALSE(tree.keep.isPresent());
}

TEST_F(ArgumentParserTest, AnyValueCountStopsAtANameOfAnEnclosingLevel)
{
    // With an open count the values end at the first word that names an argument, here one from
    // the top level. An empty word in between is kept as a value.
    tree.parse({"-D", "a", "", "b", "--verbose"});
    EXPECT_EQ(FixtureTree::values(tree.define), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(tree.verbose.isPresent());

    FixtureTree after;
    EXPECT_THROW(after.parse({"-D", "a", "--verbose", "-k"}), Basalt::ParseError)
        << "once the top level has the word, build's options are out of reach";
}

TEST_F(ArgumentParserTest, ADashWordNamingNothingBecomesAValue)
{
    // Since the word matches no name, it falls to the positional child of clean like a bare word.
    tree.parse({"clean", "--unknown"});
    EXPECT_EQ(FixtureTree::values(tree.target), std::vector<std::string>{"--unknown"});
    EXPECT_EQ(tree.target.occurrences[0].path, std::vector<Argument *>{&tree.clean});
}

TEST_F(ArgumentParserTest, EmptyWordsAreSkipped)
{
    // No value is being collected here, so the empty word is dropped. It still differs from having
    // no words, as the default operation is not implied.
    tree.parse({""});
    EXPECT_FALSE(tree.build.isPresent());
    EXPECT_FALSE(tree.clean.isPresent());
}

TEST_F(ArgumentParserTest, SharedChildRecordsOnTheSameObject)
{
    // Naming clean decides the parent of the target, and build is not implied as well.
    tree.parse({"clean", "-t", "a"});
    ASSERT_EQ(tree.target.occurrences.size(), 1u);
    EXPECT_EQ(tree.target.occurrences[0].path, std::vector<Argument *>{&tree.clean});
    EXPECT_FALSE(tree.build.isPresent());
}

struct FailureCase
{
    const char *name;
    // Changes the tree before parsing. An empty function means that the tree is used as it is.
    std::function<void(FixtureTree &)> setUp;
    std::vector<const char *> words;
    // Compared as a whole, so a change in wording or spacing shows up here.
    const char *message;
};

class ParseFailureTest : public ArgumentParserTest, public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(ParseFailureTest, ThrowsTheMessage)
{
    // Some cases alter limits or value names first, which has to happen before the words are
    // parsed because the checks read them then. An exception of another type is not caught here
    // and fails the test.
    const FailureCase &testCase = GetParam();
    if (testCase.setUp) {
        testCase.setUp(tree);
    }
    try {
        tree.parse(testCase.words);
        FAIL() << "no parse error";
    } catch (const Basalt::ParseError &error) {
        EXPECT_EQ(std::string(error.what()), testCase.message);
    }
}

// The noun follows the limit: "1 time" but "2 times". In both combination cases the argument that
// is later in its list is named first, whatever the order of the words: clean was typed before
// build, but debug after release. From the second occurrence on, the message for missing values
// also gives the number of the occurrence.
INSTANTIATE_TEST_SUITE_P(
    Messages, ParseFailureTest,
    ::testing::Values(
        FailureCase{
            "TooManyOnce", {}, {"--verbose", "-v"}, "The argument \"verbose\" mustn't be specified more than 1 time."},
        FailureCase{"TooManyTimes", {}, {"-lll"}, "The argument \"level\" mustn't be specified more than 2 times."},
        FailureCase{"TooFewOnce",
                    [](FixtureTree &t) { t.force.minOccurrences = 1; },
                    {"clean"},
                    "The argument \"force\" must be specified at least 1 time."},
        FailureCase{"TooFewTimes",
                    [](FixtureTree &t) {
                        // The maximum is raised with the minimum, as two required occurrences
                        // could not be met under a limit of one.
                        t.force.minOccurrences = 2;
                        t.force.maxOccurrences = 3;
                    },
                    {"clean", "-f"},
                    "The argument \"force\" must be specified at least 2 times."},
        FailureCase{
            "TopLevelCombination", {}, {"-c", "-b"}, "The argument \"clean\" can not be combined with \"build\"."},
        FailureCase{
            "ChildCombination", {}, {"-r", "-d"}, "The argument \"debug\" can not be combined with \"release\"."},
        FailureCase{"MissingValue",
                    {},
                    {"-j"},
                    "Not all parameter for argument \"jobs\" provided. You have to provide the following parameter: "
                    "count"},
        FailureCase{"MissingValueOfSecondOccurrence",
                    [](FixtureTree &t) { t.jobs.maxOccurrences = 2; },
                    {"-j", "1", "-j"},
                    "Not all parameter for argument \"jobs\"  (2 occurrence) provided. You have to provide the "
                    "following parameter: count"},
        FailureCase{"MissingUnnamedValues",
                    [](FixtureTree &t) {
                        // Three values are needed but one has a name, so the others are listed by
                        // position, on lines of their own. The list covers all the values and not
                        // just the missing ones: "first" appears although "a" was given for it.
                        t.pair.requiredValueCount = 3;
                        t.pair.valueNames = {"first"};
                    },
                    {"--pair", "a"},
                    "Not all parameter for argument \"pair\" provided. You have to provide the following parameter: "
                    "first\nvalue 2\nvalue 3"},
        FailureCase{"MissingValuesWithTwoNames",
                    [](FixtureTree &t) {
                        // With a name for both values no numbered entries follow, and the names
                        // are joined by a blank.
                        t.pair.valueNames = {"left", "right"};
                    },
                    {"--pair"},
                    "Not all parameter for argument \"pair\" provided. You have to provide the following parameter: "
                    "left right"}),
    [](const auto &info) { return info.param.name; });

TEST_F(ArgumentParserTest, ChildCountsAreCheckedOnlyUnderAPresentParent)
{
    // The option belongs to clean, while the bare word implies build. As clean is absent, its
    // mandatory child is not asked for.
    tree.force.minOccurrences = 1;
    EXPECT_NO_THROW(tree.parse({"x"}));
}

TEST_F(ArgumentParserTest, UnknownWordFailsWithItsText)
{
    try {
        // The target takes one value, "x", so nothing is left that could accept "y".
        tree.parse({"clean", "x", "y"});
        FAIL() << "no parse error";
    } catch (const Basalt::ParseError &error) {
        // A search that may match at position 0 alone tests the beginning of the message, so
        // further text such as suggestions may follow.
        EXPECT_EQ(std::string(error.what()).rfind("The specified argument \"y\" is unknown.", 0), 0u) << error.what();
    }
}

TEST_F(ArgumentParserTest, UnknownWordsCanBeIgnoredOrWarnedAbout)
{
    tree.parser.unknownArgumentHandling = Basalt::UnknownArgumentHandling::Warn;
    {
        const CapturedStream err(std::cerr);
        // Only "y" is dropped: parsing goes on behind it, which the check for verbose below
        // confirms.
        tree.parse({"clean", "x", "y", "-v"});
        EXPECT_EQ(err.text(), "Warning: The specified argument \"y\" is unknown and will be ignored.\n");
    }
    EXPECT_TRUE(tree.verbose.isPresent());

    FixtureTree quiet;
    // Ignoring differs from warning in that nothing is written to the error stream.
    quiet.parser.unknownArgumentHandling = Basalt::UnknownArgumentHandling::Ignore;
    const CapturedStream err(std::cerr);
    quiet.parse({"clean", "x", "y"});
    EXPECT_EQ(err.text(), "");
}

TEST_F(ArgumentParserTest, CallbacksRunDepthFirstOncePerOccurrenceAfterTheChecks)
{
    std::vector<std::string> calls;
    // Makes a callback that notes the name together with the index, for example "level1". The name
    // is captured by value since the parameter is gone when the callback runs; the list is
    // captured by reference so that all callbacks add to the same one.
    const auto record = [&calls](const char *name) {
        return [&calls, name](const Basalt::ArgumentOccurrence &occurrence) {
            calls.push_back(name + std::to_string(occurrence.index));
        };
    };
    tree.build.callback = record("build");
    tree.keep.callback = record("keep");
    tree.level.callback = record("level");
    // The implied build is called as well, and before its child. The two occurrences of level give
    // two calls, with their own indexes.
    tree.parse({"-k", "-l", "-l"}, ParseBehaviour::ValidateConstraints | ParseBehaviour::RunCallbacks);
    EXPECT_EQ(calls, (std::vector<std::string>{"build0", "keep0", "level1", "level2"}));

    calls.clear();
    FixtureTree failing;
    failing.verbose.callback = record("verbose");
    // Validation covers the whole command line before the first callback runs, so even a valid
    // first "-v" must not have had an effect when the second one fails.
    EXPECT_THROW(failing.parse({"-v", "-v"}, ParseBehaviour::ValidateConstraints | ParseBehaviour::RunCallbacks),
                 Basalt::ParseError);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ArgumentParserTest, WithoutValidationNoConstraintFails)
{
    // The limit of one is not enforced, and both occurrences stay recorded for the caller to
    // inspect.
    EXPECT_NO_THROW(tree.parse({"-v", "-v"}, ParseBehaviour::None));
    EXPECT_EQ(tree.verbose.occurrences.size(), 2u);
}

TEST_F(ArgumentParserTest, ParseErrorIsPrintedAndExitsThroughTheCallback)
{
    std::vector<int> statuses;
    // Takes the place of ending the process. As it merely notes the status and returns, the parser
    // carries on and the error still reaches the caller, which is why an exception is expected
    // too.
    tree.parser.exitCallback = [&statuses](int status) { statuses.push_back(status); };
    const CapturedStream err(std::cerr);
    EXPECT_THROW(tree.parse({"-v", "-v"}, ParseBehaviour::ValidateConstraints | ParseBehaviour::ExitOnParseError),
                 Basalt::ParseError);
    EXPECT_EQ(statuses, std::vector<int>{1});
    EXPECT_EQ(err.text(), "Error: Unable to parse arguments: The argument \"verbose\" mustn't be specified more than 1 "
                          "time.\nSee --help for available commands.\n");
}

TEST_F(ArgumentParserTest, ParseErrorWriterWithEscapeCodes)
{
    // SetUp switched the codes off, and TearDown restores the state from before the test.
    Basalt::escapeCodesEnabled = true;
    std::ostringstream out;
    out << Basalt::ParseError("broken");
    // "Error: " is bold red and the next part just bold, with a reset after both, so the message
    // itself appears in the normal style.
    EXPECT_EQ(out.str(), "\x1b[1;31mError: \x1b[0m\x1b[1mUnable to parse arguments: \x1b[0mbroken\nSee --help for "
                         "available commands.\n");
}

} // namespace
