/*
 * Tests the text helpers, mostly with tables whose failures print the case's name or input.
 * Joining and splitting are not exact opposites: splitting "/a" with empty parts kept gives an
 * empty part and "a", while joining those two gives "a" without the delimiter. Digit conversion
 * reports bad input by an exception, and replacement changes its text in place. The tests share no
 * state and can run in any order.
 */
#include "support/conversionexception.h"
#include "support/strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <vector>

namespace {

using Basalt::EmptyPartsRule;
using Texts = std::vector<std::string>;

TEST(DigitValueTest, GivesTheValueOfDigitsBelowTheBase)
{
    // Letters count on from 9 in either case, so 'f' and 'F' are both 15, and base 36 uses the
    // alphabet up to 'z' as 35.
    const struct
    {
        char character;
        int base;
        int expected;
    } cases[] = {{'7', 10, 7}, {'0', 2, 0}, {'9', 10, 9}, {'f', 16, 15}, {'F', 16, 15}, {'z', 36, 35}, {'Z', 36, 35}};
    for (const auto &c : cases) {
        EXPECT_EQ(Basalt::digitValue(c.character, c.base), c.expected) << c.character << " in base " << c.base;
    }
}

TEST(DigitValueTest, RejectsNonDigitsAndValuesNotBelowTheBase)
{
    // A value must be below the base, not equal to it: 'g' is worth 16 and fails in base 16, as
    // '2' does in base 2. Characters such as '-' are no digit even in base 36.
    const struct
    {
        char character;
        int base;
    } cases[] = {{'g', 16}, {'-', 10}, {'-', 36}, {'a', 10},
                 {'2', 2},  {' ', 10}, {'1', 200}}; // a base beyond 127 is negative as a signed 8-bit number
    for (const auto &c : cases) {
        try {
            Basalt::digitValue(c.character, c.base);
            ADD_FAILURE() << c.character << " in base " << c.base << " was accepted";
        } catch (const Basalt::ConversionException &e) {
            EXPECT_EQ(e.what(), "The character \"" + std::string(1, c.character) + "\" is no valid digit.");
        }
    }
}

TEST(JoinTextsTest, WritesTheDelimiterOnlyAfterSomethingWasWritten)
{
    const struct
    {
        const char *name;
        Texts texts;
        const char *delimiter;
        // An omitted element loses its wrapping as well: two empty texts between "<" and ">" give
        // an empty result, not two empty pairs.
        bool omitEmpty;
        const char *left;
        const char *right;
        // The delimiter depends on what was written, not on the position. An empty first text
        // writes nothing, so "a" follows without a delimiter, but wrapped in parentheses it writes
        // "()" and the next element does get one.
        const char *expected;
    } cases[] = {
        {"empty sequence", {}, ", ", false, "", "", ""},
        {"empty element kept", {"a", "", "b"}, ", ", false, "", "", "a, , b"},
        {"empty element omitted", {"a", "", "b"}, ", ", true, "", "", "a, b"},
        {"only empty elements omitted", {"", ""}, ", ", true, "<", ">", ""},
        {"empty first element gets no delimiter", {"", "a"}, ", ", false, "", "", "a"},
        {"wrapped elements", {"a", "b"}, "/", false, "<", ">", "<a>/<b>"},
        {"wrapped empty first element", {"", "b"}, ",", false, "(", ")", "(),(b)"},
        {"single element", {"root"}, "/", false, "", "", "root"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Basalt::joinTexts(c.texts, c.delimiter, c.omitEmpty, c.left, c.right), c.expected) << c.name;
    }
}

TEST(JoinTextsTest, TakesAnySequenceOfStrings)
{
    // A list has no random access, so joining can rely on nothing beyond iterating. The call also
    // leaves the last three arguments to their defaults.
    const std::list<std::string> labels{"root", "sub", "account"};
    EXPECT_EQ(Basalt::joinTexts(labels, "/"), "root/sub/account");
}

TEST(SplitTextTest, FollowsTheEmptyPartRuleAndTheLimit)
{
    const struct
    {
        const char *name;
        const char *text;
        const char *delimiter;
        // Decides what becomes of an empty part. For "a//b", Keep returns it between "a" and "b",
        // Omit drops it, and Merge reads the doubled delimiter as a literal one and gives the
        // single part "a/b".
        EmptyPartsRule rule;
        // A positive limit makes the last part take the rest unsplit; zero and -1 set no limit. A
        // merged delimiter does not use up a part, so "a//b/c" with a limit of 2 gives "a/b" and
        // "c".
        std::int32_t maxParts;
        // Even under Keep a trailing delimiter adds no empty last part, and an empty text gives no
        // parts at all rather than one empty part.
        Texts expected;
    } cases[] = {
        {"no delimiter", "abc", "/", EmptyPartsRule::Keep, -1, {"abc"}},
        {"empty text", "", "/", EmptyPartsRule::Keep, -1, {}},
        {"leading delimiter kept", "/a", "/", EmptyPartsRule::Keep, -1, {"", "a"}},
        {"leading delimiter omitted", "/a", "/", EmptyPartsRule::Omit, -1, {"a"}},
        {"leading delimiter merged", "/a", "/", EmptyPartsRule::Merge, -1, {"a"}},
        {"trailing delimiter kept", "a/", "/", EmptyPartsRule::Keep, -1, {"a"}},
        {"slashes around a path merged", "/a/b/", "/", EmptyPartsRule::Merge, -1, {"a", "b"}},
        {"doubled delimiter kept", "a//b", "/", EmptyPartsRule::Keep, -1, {"a", "", "b"}},
        {"doubled delimiter omitted", "a//b", "/", EmptyPartsRule::Omit, -1, {"a", "b"}},
        {"doubled delimiter is a literal one under merge", "a//b", "/", EmptyPartsRule::Merge, -1, {"a/b"}},
        {"single delimiter under merge", "a/b", "/", EmptyPartsRule::Merge, -1, {"a", "b"}},
        {"last part holds the rest", "a/b/c", "/", EmptyPartsRule::Keep, 2, {"a", "b/c"}},
        {"limit of one", "a/b/c", "/", EmptyPartsRule::Keep, 1, {"a/b/c"}},
        {"limit of zero is no limit", "a/b/c", "/", EmptyPartsRule::Keep, 0, {"a", "b", "c"}},
        {"merge before the last part", "a//b/c", "/", EmptyPartsRule::Merge, 2, {"a/b", "c"}},
        {"longer delimiter", "a::b::", "::", EmptyPartsRule::Keep, -1, {"a", "b"}},
        {"empty delimiter splits nothing", "a/b", "", EmptyPartsRule::Keep, -1, {"a/b"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Basalt::splitText(c.text, c.delimiter, c.rule, c.maxParts), c.expected) << c.name;
    }
}

TEST(ConcatenateTest, AppendsTextsAndDecimalNumbersInOrder)
{
    const std::string suggestion = "Did you mean files?";
    EXPECT_EQ(Basalt::concatenate("The file ", std::uint32_t(0), " is short."), "The file 0 is short.");
    // The largest 32-bit value, and below it the largest 64-bit one, would come out as -1 if they
    // were taken as signed.
    EXPECT_EQ(Basalt::concatenate("Expected ", std::uint32_t(4294967295u), " but got ", std::uint64_t(7), "."),
              "Expected 4294967295 but got 7.");
    EXPECT_EQ(Basalt::concatenate("a", "b", "c", std::numeric_limits<std::uint64_t>::max(), suggestion),
              "abc18446744073709551615Did you mean files?");
    EXPECT_EQ(Basalt::concatenate("", std::string()), "");
}

TEST(ReplaceAllTest, ReplacesEveryOccurrenceOnce)
{
    const struct
    {
        const char *name;
        const char *text;
        // An empty text could be found at every position, so it is a case of its own that leaves
        // the text as it was.
        const char *find;
        const char *replacement;
        // The search goes on behind each replacement: "aa" with "a" replaced by "aa" gives "aaaa",
        // while searching the inserted text again would never end. Likewise four backslashes are
        // two pairs and become two, not one.
        const char *expected;
    } cases[] = {
        {"escaped blanks", "a\\ b\\ c", "\\ ", " ", "a b c"},
        {"replacement holding the searched text", "aa", "a", "aa", "aaaa"},
        {"doubled backslashes", "\\\\\\\\", "\\\\", "\\", "\\\\"},
        {"nothing found", "abc", "x", "y", "abc"},
        {"removal", "a-b-c", "-", "", "abc"},
        {"empty find changes nothing", "abc", "", "x", "abc"},
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        Basalt::replaceAll(text, c.find, c.replacement);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

} // namespace
