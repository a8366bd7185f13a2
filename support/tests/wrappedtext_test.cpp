/*
 * Runs printWrapped() over a table of cases with an explicit width, so the results do not depend
 * on the terminal. A separate test covers the width remembered for the process.
 */
#include "support/wrappedtext.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct WrapCase
{
    const char *name;
    const char *text;
    // Also the column the text is taken to start at; the test writes no first-line indentation, so
    // expected begins with the text itself.
    std::uint8_t indentation;
    std::size_t width;
    const char *expected;
};

class WrappedTextTest : public ::testing::TestWithParam<WrapCase>
{};

TEST_P(WrappedTextTest, WrapsAtTheWidthCountedInBytes)
{
    const WrapCase &testCase = GetParam();
    std::ostringstream out;
    Basalt::printWrapped(out, testCase.text, testCase.indentation, '.', testCase.width);
    EXPECT_EQ(out.str(), testCase.expected);
}

// With indentation 2 and width 4, "a" and "b" take columns 2 and 3, so "c" finds column 4 and
// starts a new line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrappedTextTest,
    ::testing::Values(WrapCase{"FitsOnTheLine", "abc", 2, 5, "abc"},
                      WrapCase{"BreaksInsideWords", "abcdef", 2, 4, "ab\n..cd\n..ef"},
                      WrapCase{"DropsABlankAtTheBreak", "ab cd", 2, 4, "ab\n..cd"},
                      WrapCase{"KeepsABlankBeforeTheBreak", "a bcd", 2, 4, "a \n..bc\n..d"},
                      WrapCase{"LineFeedStartsAnIndentedLine", "a\nb", 2, 10, "a\n..b"},
                      WrapCase{"CountsBytesOfUtf8", "\xc3\xa4\xc3\xb6", 2, 4, "\xc3\xa4\n..\xc3\xb6"},
                      WrapCase{"MayBreakInsideACharacter", "\xc3\xa4\xc3\xb6", 2, 5, "\xc3\xa4\xc3\n..\xb6"},
                      WrapCase{"IndentationBeyondTheWidth", "abcdef", 6, 4, "\nabcd\nef"},
                      WrapCase{"WideTerminalOnlyBreaksAtLineFeeds", "a long line\nnext", 4, 65535,
                               "a long line\n....next"}),
    [](const auto &info) { return info.param.name; });

TEST(WrapWidthTest, WithoutATerminalNothingWraps)
{
    Basalt::setWrapWidth(0);
    EXPECT_EQ(Basalt::wrapWidth(), 65535u);
    Basalt::setWrapWidth(12);
    EXPECT_EQ(Basalt::wrapWidth(), 12u);
    // The width outlives this test, so 12 must not stay behind.
    Basalt::setWrapWidth(0);
}

} // namespace
