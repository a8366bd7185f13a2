/*
 * Runs Cli::splitCommandArgument over a table of typed lines and checks its three results: the
 * return value, the argument text and the missing flag. Each row sets the flag beforehand, because
 * the matcher sets it, clears it or leaves it alone depending on the line. The one parameterised
 * test turns every row into a test of its own, named after the row.
 */
#include "app/cli/interactivecli.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call of the matcher. missingBefore and missingAfter together show the effect on the flag:
// false to true is set, true to false is cleared, and equal values mean it was left alone.
struct SplitCase
{
    const char *name;
    const char *line;
    const char *command;
    bool missingBefore;
    bool result;
    bool missingAfter;
    const char *argument; // expected when result is true
};

// How the matcher sets the shared missing flag: the dispatcher reports "parameter is missing" from it.
constexpr SplitCase splitCases[] = {
    {"WordAloneIsMissing", "open", "open", false, false, true, ""},
    {"WordAndOneBlankIsMissing", "open ", "open", false, false, true, ""},
    {"ProperBeginningClears", "op", "open", true, false, false, ""},
    {"EmptyLineIsAProperBeginning", "", "open", true, false, false, ""},
    {"DifferentShortLineLeavesItSet", "ox", "open", true, false, true, ""},
    {"DifferentShortLineLeavesItClear", "ox", "open", false, false, false, ""},
    {"DifferentLongLineLeavesItSet", "close x", "open", true, false, true, ""},
    {"LongerWordWithoutBlankLeavesItSet", "openreadonly", "open", true, false, true, ""},
    {"LongerWordWithoutBlankLeavesItClear", "setfieldpw", "setfield", false, false, false, ""},
    {"ArgumentAfterOneBlank", "open store.cskpr", "open", false, true, false, "store.cskpr"},
    {"ArgumentKeepsFurtherBlanks", "o  name with  blanks ", "o", false, true, false, " name with  blanks "},
    {"MatchLeavesItSet", "cd x", "cd", true, true, true, "x"},
    {"CaseMatters", "CD x", "cd", false, false, false, ""},
};

class SplitCommandArgument : public testing::TestWithParam<SplitCase>
{};

// argument starts with a marker text, so a matcher that writes to it without a match is noticed.
// For "o  name with  blanks " only the first blank separates, and the second one stays in the
// argument.
TEST_P(SplitCommandArgument, SetsResultArgumentAndMissingFlag)
{
    const auto &sample = GetParam();
    bool missing = sample.missingBefore;
    std::string argument = "untouched";
    EXPECT_EQ(Cli::splitCommandArgument(sample.line, sample.command, argument, missing), sample.result);
    EXPECT_EQ(missing, sample.missingAfter);
    EXPECT_EQ(argument, sample.result ? sample.argument : "untouched");
}

INSTANTIATE_TEST_SUITE_P(Table, SplitCommandArgument, testing::ValuesIn(splitCases), Testing::caseName);

} // namespace
