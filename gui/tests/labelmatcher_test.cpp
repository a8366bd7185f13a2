/*
 * Holds LabelMatcher to the answers of QRegularExpression, which are taken as the truth for a
 * UTF-8 label. A table of named cases fixes the expected answer and whether the matcher searches
 * the bytes itself or leaves the pattern to the expression. A sweep over Unicode then compares the
 * case folding of single characters, and a random run joins whole and broken UTF-8 sequences into
 * labels and compares both answers.
 */
#include "gui/labelmatcher.h"

#include "testing/casename.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using QtGui::LabelMatcher;

constexpr auto ignoringCase = QRegularExpression::CaseInsensitiveOption;
constexpr auto withCase = QRegularExpression::NoPatternOption;

// What the filter proxy itself answers for a label of the entry model.
bool regexAnswer(const QRegularExpression &expression, std::string_view label)
{
    // Malformed bytes turn into replacement characters in this conversion, and the matcher has to
    // answer as if it had seen those. The explicit size keeps a label with a NUL inside whole.
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())).contains(expression);
}

// One row of the table. The value in matches is expected from the expression and from the matcher
// alike; searchesBytes tells whether the matcher works on the label's bytes for this pattern.
struct MatchCase
{
    const char *name;
    const char *pattern;
    QRegularExpression::PatternOptions options;
    // A view with its own length, since one label has a NUL in the middle.
    std::string_view label;
    bool matches;
    bool searchesBytes;
};

class LabelMatcherCases : public ::testing::TestWithParam<MatchCase>
{};

TEST_P(LabelMatcherCases, AnswersAsTheRegularExpressionDoes)
{
    const auto &c = GetParam();
    const QRegularExpression expression(QString::fromUtf8(c.pattern), c.options);
    const LabelMatcher matcher(expression);
    // Checks the table against Qt first, so a wrong expectation in a row shows up as such and not
    // as a fault of the matcher.
    EXPECT_EQ(regexAnswer(expression, c.label), c.matches);
    EXPECT_EQ(matcher.matches(c.label), c.matches);
    EXPECT_EQ(matcher.searchesBytes(), c.searchesBytes);
}

using namespace std::string_view_literals;

// Without regard to case, k also matches the Kelvin sign and s the long s, though both are several
// bytes in UTF-8. A broken lead byte counts as a character of its own: in the label of
// KelvinSignAfterBrokenLead it stands between x and the sign, so "xk" fails while "k" alone
// matches. Some literals are split in two because a hex escape would otherwise swallow a following
// letter such as b or e as another digit. Patterns outside plain ASCII, with metacharacters or
// with further options expect searchesBytes to be false.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelMatcherCases,
    ::testing::Values(MatchCase{"LetterInAnyCase", "MAIL", ignoringCase, "my Mailbox", true, true},
                      MatchCase{"LetterWithCase", "MAIL", withCase, "my Mailbox", false, true},
                      MatchCase{"TextWithBlanksAndPunctuation", "a-b c,d", ignoringCase, "xA-B C,Dx", true, true},
                      MatchCase{"KelvinSignIsK", "ok", ignoringCase, "O\xE2\x84\xAA", true, true},
                      MatchCase{"UpperKMatchesKelvinSign", "K", ignoringCase, "\xE2\x84\xAA", true, true},
                      MatchCase{"KelvinSignNotWithCase", "K", withCase, "\xE2\x84\xAA", false, true},
                      MatchCase{"LongSIsS", "kiss", ignoringCase, "KI\xC5\xBF\xC5\xBF", true, true},
                      MatchCase{"LongSNotWithCase", "s", withCase, "\xC5\xBF", false, true},
                      MatchCase{"SharpSIsNotTwoS", "ss", ignoringCase,
                                "stra\xC3\x9F"
                                "e",
                                false, true},
                      MatchCase{"DottedCapitalIIsNotI", "i", ignoringCase, "\xC4\xB0", false, true},
                      MatchCase{"DotlessIIsNotI", "I", ignoringCase, "\xC4\xB1", false, true},
                      MatchCase{"AngstromSignIsNotA", "a", ignoringCase, "\xE2\x84\xAB", false, true},
                      MatchCase{"MalformedByteSeparates", "ab", ignoringCase,
                                "a\xFF"
                                "b",
                                false, true},
                      MatchCase{"MalformedByteSeparatesWithCase", "ab", withCase,
                                "a\xFF"
                                "b",
                                false, true},
                      MatchCase{"TruncatedKelvinSignThenK", "k", ignoringCase,
                                "\xE2\x84"
                                "k",
                                true, true},
                      MatchCase{"TruncatedKelvinSignAlone", "k", ignoringCase, "\xE2\x84", false, true},
                      MatchCase{"KelvinSignAfterBrokenLead", "xk", ignoringCase, "x\xE2\xE2\x84\xAA", false, true},
                      MatchCase{"KelvinSignAfterBrokenLeadAlone", "k", ignoringCase, "x\xE2\xE2\x84\xAA", true, true},
                      MatchCase{"KelvinSignInsideLongerSequence", "k", ignoringCase, "\xF0\xE2\x84\xAA", true, true},
                      MatchCase{"OverlongK", "k", ignoringCase, "\xC1\xAB", false, true},
                      MatchCase{"EncodedSurrogate", "a", ignoringCase,
                                "\xED\xA0\x80"
                                "b",
                                false, true},
                      MatchCase{"NulInsideTheLabel", "ab", ignoringCase, "x\0ab"sv, true, true},
                      MatchCase{"EmptyLabel", "a", ignoringCase, "", false, true},
                      MatchCase{"LongerThanTheLabel", "mail", ignoringCase, "mai", false, true},
                      MatchCase{"NonAsciiPatternUsesTheExpression", "\xC3\xA9t\xC3\xA9", ignoringCase,
                                "\xC3\x89T\xC3\x89", true, false},
                      MatchCase{"GreekSigmaUsesTheExpression", "\xCF\x83", ignoringCase, "\xCF\x82", true, false},
                      MatchCase{"MetaCharacterUsesTheExpression", "a.c", ignoringCase, "ABC", true, false},
                      MatchCase{"AnchorUsesTheExpression", "^ma", ignoringCase, "Mail", true, false},
                      MatchCase{"EscapedTextUsesTheExpression", "a\\.c", ignoringCase, "ABC", false, false},
                      MatchCase{"ExtendedSyntaxUsesTheExpression", "a b",
                                QRegularExpression::ExtendedPatternSyntaxOption, "ab", true, false},
                      MatchCase{"UnicodePropertiesUseTheExpression", "k",
                                ignoringCase | QRegularExpression::UseUnicodePropertiesOption, "\xE2\x84\xAA", true,
                                false},
                      MatchCase{"InvalidExpressionMatchesNothing", "(", ignoringCase, "(", false, false}),
    Testing::caseName);

// Every character that a one-character pattern of plain ASCII matches without regard to case, among
// all of Unicode, is the one LabelMatcher looks for.
TEST(LabelMatcher, FoldsCaseOverAllOfUnicodeAsTheExpressionDoes)
{
    QString everything;
    std::vector<std::pair<char32_t, std::string>> labels;
    for (char32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are no characters on their own and have no valid UTF-8 form, so they are left
        // out. The loop starts at 1 and leaves out NUL as well.
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        const auto text = QString::fromUcs4(&codePoint, 1);
        everything += text;
        labels.emplace_back(codePoint, text.toStdString());
    }
    // The printable ASCII characters, from the blank to the tilde.
    for (char character = 0x20; character < 0x7F; ++character) {
        const auto pattern = QString(QChar(character));
        const QRegularExpression expression(pattern, ignoringCase);
        const LabelMatcher matcher(expression);
        // Characters such as the dot have a meaning in the pattern syntax and are left to the
        // expression, so there is no folding of the matcher's own to compare.
        if (!matcher.searchesBytes()) {
            continue;
        }
        std::set<char32_t> byExpression;
        // One pass over the joined text finds all the matches, as a pattern of one character can
        // only match one character at a time. This spares a separate search per code point.
        for (auto it = expression.globalMatch(everything); it.hasNext();) {
            // A character above U+FFFF takes two QChars, so the size is checked after the
            // conversion to UCS-4.
            const auto ucs4 = it.next().captured().toUcs4();
            ASSERT_EQ(ucs4.size(), 1);
            byExpression.insert(ucs4.front());
        }
        std::set<char32_t> byMatcher;
        for (const auto &[codePoint, label] : labels) {
            if (matcher.matches(label)) {
                byMatcher.insert(codePoint);
            }
        }
        // Comparing whole sets finds characters the matcher misses as well as those it matches too
        // many. For k both should hold K, k and the Kelvin sign.
        EXPECT_EQ(byMatcher, byExpression) << "pattern " << character;
    }
}

// Patterns and labels drawn from pieces that sit near the edges: letters with other cases outside
// ASCII, malformed and truncated sequences.
TEST(LabelMatcher, AgreesWithTheExpressionOnRandomLabels)
{
    // Joined pieces can also form a new valid character: the truncated \xE2\x84 followed by \x80
    // is U+2100. So a label is more than a row of separately good or bad pieces.
    const std::vector<std::string_view> pieces = {"a",
                                                  "k",
                                                  "K",
                                                  "s",
                                                  "S",
                                                  "m",
                                                  "M",
                                                  " ",
                                                  "-",
                                                  "\xE2\x84\xAA",
                                                  "\xC5\xBF",
                                                  "\xE2\x84",
                                                  "\xC5",
                                                  "\xFF",
                                                  "\x80",
                                                  "\xC3\xA9",
                                                  "\xC4\xB0",
                                                  "\xC4\xB1",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xF0\x9F",
                                                  "\xE2"};
    // Holds no metacharacter and nothing outside ASCII, which is why the matcher must search the
    // bytes for whatever pattern is drawn from it.
    const std::string_view patternCharacters = "akKsSmM -";
    // The fixed seed lets a failing round come up again.
    std::mt19937 engine(27);
    // Gives an index below count, which must not be 0, since count - 1 would then wrap around.
    const auto pick = [&engine](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
    };
    for (auto round = 0; round < 20000; ++round) {
        std::string pattern;
        // One to three characters, never an empty pattern.
        for (auto length = 1 + pick(3); length > 0; --length) {
            pattern += patternCharacters[pick(patternCharacters.size())];
        }
        std::string label;
        // Zero to eight pieces, so empty labels and labels shorter than the pattern occur too.
        for (auto length = pick(9); length > 0; --length) {
            label += pieces[pick(pieces.size())];
        }
        // Odd rounds ignore case and even ones do not, 10000 of each.
        const QRegularExpression expression(QString::fromStdString(pattern), round % 2 ? ignoringCase : withCase);
        const LabelMatcher matcher(expression);
        // If the matcher fell back on the expression, the comparison below would test the
        // expression against itself.
        ASSERT_TRUE(matcher.searchesBytes());
        ASSERT_EQ(matcher.matches(label), regexAnswer(expression, label))
            << "pattern \"" << pattern << "\" label \"" << label << "\" options " << expression.patternOptions();
    }
}

} // namespace
