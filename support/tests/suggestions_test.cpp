/*
 * Tests the "Did you mean" hints from the bottom up: the edit distance between two words, the
 * small ordered set that keeps the nearest candidates, and the messages a parser gives for an
 * unknown word. For most of the message tests RunTree builds a parser whose operation takes one
 * input, so the word after that input is left over and unknown. The failureOf helper parses the
 * words and returns the error's text, which the tests compare with the hint they expect.
 */
#include "support/suggestions.h"

#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/parseerror.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Basalt::Argument;
using Basalt::ArgumentFlag;

struct DistanceCase
{
    // Becomes part of the test's name through the lambda below, so it must be unique and free of
    // blanks and punctuation.
    const char *name;
    const char *first;
    const char *second;
    // Swapped letters may be edited further: "ca" becomes "ac" by a swap and "abc" by an
    // insertion, which makes 2. A simpler algorithm that never touches swapped letters again would
    // give 3.
    std::uint64_t distance;
};

class DistanceTest : public ::testing::TestWithParam<DistanceCase>
{};

TEST_P(DistanceTest, CountsEditsOnBytes)
{
    const DistanceCase &testCase = GetParam();
    EXPECT_EQ(Basalt::damerauLevenshteinDistance(testCase.first, std::strlen(testCase.first), testCase.second,
                                                 std::strlen(testCase.second)),
              testCase.distance);
    EXPECT_EQ(Basalt::damerauLevenshteinDistance(testCase.second, std::strlen(testCase.second), testCase.first,
                                                 std::strlen(testCase.first)),
              testCase.distance)
        << "symmetric";
}

// A two-byte letter against "a" costs one replacement and one removal. The 20-letter pair differs
// by one swap at each end, so its distance is 2.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DistanceTest,
    ::testing::Values(DistanceCase{"BothEmpty", "", "", 0}, DistanceCase{"ToEmpty", "abc", "", 3},
                      DistanceCase{"Same", "lang", "lang", 0}, DistanceCase{"AdjacentSwap", "lnag", "lang", 1},
                      DistanceCase{"SwapAndInsert", "ca", "abc", 2}, DistanceCase{"Classic", "kitten", "sitting", 3},
                      DistanceCase{"OneLetterAgainstName", "y", "lang", 4},
                      DistanceCase{"Utf8CountsBytes", "\xc3\xa4", "a", 2},
                      DistanceCase{"LongerThanTheStackTable", "abcdefghijklmnopqrst", "bacdefghijklmnopqrts", 2}),
    [](const auto &info) { return info.param.name; });

std::vector<std::string> textsOf(const std::multiset<Basalt::SuggestionCandidate> &candidates)
{
    std::vector<std::string> texts;
    for (const auto &candidate : candidates) {
        // The length is passed along, so the text is taken by its stated size and not up to a
        // terminating null.
        texts.emplace_back(candidate.text, candidate.length);
    }
    return texts;
}

TEST(SuggestionCandidateTest, KeepsTheTwoNearestInOrderOfArrival)
{
    const char *typed = "abcd";
    std::multiset<Basalt::SuggestionCandidate> kept;
    // The distances to "abcd" are 4, 1, 4, 2, 2 and 0. With room for two, "abcx" survives from the
    // early ones and "abcd", arriving last, still takes the first place.
    for (const char *text : {"wxyz", "abcx", "wxya", "abxy", "abyy", "abcd"}) {
        Basalt::SuggestionCandidate(text, typed, 4).addTo(kept, 2);
    }
    EXPECT_EQ(textsOf(kept), (std::vector<std::string>{"abcd", "abcx"}));

    // All three words that follow are at distance 2. A multiset keeps equal elements in the order
    // of insertion, so the first two remain.
    kept.clear();
    for (const char *text : {"abxx", "abyy", "abzz"}) {
        Basalt::SuggestionCandidate(text, typed, 4).addTo(kept, 2);
    }
    EXPECT_EQ(textsOf(kept), (std::vector<std::string>{"abxx", "abyy"})) << "a third at the same distance stays out";
}

// The unknown word's message, or what went wrong.
std::string failureOf(Basalt::ArgumentParser &parser, std::vector<const char *> words)
{
    // The parser gets its words laid out as in argv, where the program's name comes first.
    words.insert(words.begin(), "tool");
    try {
        parser.parse(static_cast<int>(words.size()), words.data(), Basalt::ParseBehaviour::ValidateConstraints);
    } catch (const Basalt::ParseError &error) {
        return error.what();
    }
    return "<no error>";
}

// "run" takes one input; the top level offers the combinable options around it.
struct RunTree
{
    RunTree()
    {
        run.flags = ArgumentFlag::Operation;
        input.flags = ArgumentFlag::Positional | ArgumentFlag::Combinable;
        // One value fills the input: in "run a b" the "a" is taken by it and "b" is left over.
        input.requiredValueCount = 1;
        // Arguments are linked by address, not copied: a value set on input after construction
        // still shows up in the suggestions. They must therefore outlive the parsing.
        run.setChildArguments({&input});
        parser.setTopLevelArguments({&run});
    }
    void addOption(Argument &option)
    {
        option.flags = ArgumentFlag::Combinable;
        parser.addTopLevelArgument(&option);
    }

    Basalt::ArgumentParser parser;
    Argument run{"run", 'r', ""};
    Argument input{"input", '\0', ""};
};

TEST(FindSuggestionsTest, SingleCandidateHasNoOr)
{
    RunTree tree;
    Argument verbose("verbose", 'v', "");
    tree.addOption(verbose);
    // A candidate need not be close: the single letter "b" still brings up the verbose option.
    EXPECT_EQ(failureOf(tree.parser, {"run", "a", "b"}),
              "The specified argument \"b\" is unknown.\nDid you mean --verbose?");
}

TEST(FindSuggestionsTest, EqualDistancesKeepTheOrderOfTheCandidateLists)
{
    RunTree tree;
    Argument a("aaaa", '\0', ""), b("bbbb", '\0', ""), c("cccc", '\0', "");
    for (Argument *option : {&a, &b, &c}) {
        tree.addOption(*option);
    }
    // The three names share no letter with "zzzz" and are equally far from it, so the two added
    // first are offered and the third falls out.
    EXPECT_EQ(failureOf(tree.parser, {"run", "x", "zzzz"}),
              "The specified argument \"zzzz\" is unknown.\nDid you mean --aaaa or --bbbb?");
}

TEST(FindSuggestionsTest, OperationsAndValuesHaveNoDashes)
{
    Basalt::ArgumentParser parser;
    Argument start("start", '\0', ""), stop("stop", '\0', "");
    start.flags = stop.flags = ArgumentFlag::Operation;
    parser.setTopLevelArguments({&start, &stop});
    // "strat" is one swap away from "start" but three edits from "stop", which puts "start" first.
    EXPECT_EQ(failureOf(parser, {"strat"}),
              "The specified argument \"strat\" is unknown.\nDid you mean start or stop?");

    RunTree tree;
    // The values stand in one string, separated by blanks. "bta" is one insertion away from
    // "beta", while "alpha" and "gamma" are both 4 edits away, so the earlier one takes the second
    // place.
    tree.input.completionValues = "alpha beta gamma";
    EXPECT_EQ(failureOf(tree.parser, {"run", "a", "bta"}),
              "The specified argument \"bta\" is unknown.\nDid you mean beta or alpha?");
}

struct LengthLimitCase
{
    const char *name;
    const char *word;
    bool suggests;
};

class SuggestionLengthLimitTest : public ::testing::TestWithParam<LengthLimitCase>
{};

TEST_P(SuggestionLengthLimitTest, OnlyWordsOfUpTo16BytesAreCompared)
{
    RunTree tree;
    Argument verbose("verbose", 'v', "");
    tree.addOption(verbose);
    const std::string message = failureOf(tree.parser, {"run", "a", GetParam().word});
    // Only the hint is searched for, because the words that get none still fail with a message of
    // their own.
    EXPECT_EQ(message.find("\nDid you mean --verbose?") != std::string::npos, GetParam().suggests) << message;
}

// The leading dashes count towards the limit: 2 dashes, 7 letters, 1 dash and 6 letters make 16.
// The limit is on bytes, so eight two-byte letters just fit and one more "x" goes over it.
INSTANTIATE_TEST_SUITE_P(Words, SuggestionLengthLimitTest,
                         ::testing::Values(LengthLimitCase{"SixteenBytes", "--verbose-abcdef", true},
                                           LengthLimitCase{"SeventeenBytes", "--verbose-abcdefg", false},
                                           LengthLimitCase{"SixteenBytesOfUtf8",
                                                           "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                                                           "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
                                                           true},
                                           LengthLimitCase{"SeventeenBytesOfUtf8",
                                                           "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                                                           "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4x",
                                                           false}),
                         [](const auto &info) { return info.param.name; });

} // namespace
