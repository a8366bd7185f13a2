/*
 * Checks the expression made from the account filter's text by searching labels with it: a valid
 * pattern works as a regular expression, while one that would be invalid is searched for as plain
 * text. One parameterised test runs through a table of named cases.
 */
#include "gui/accountfilterexpression.h"

#include "testing/casename.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase
{
    const char *name;
    QString filterText;
    QString label;
    // Whether the expression is found anywhere in label; it need not cover the whole of it.
    bool matches;
};

class AccountFilterExpression : public ::testing::TestWithParam<FilterCase>
{};

TEST_P(AccountFilterExpression, MatchesLabelsWithoutRegardToCase)
{
    const FilterCase &c = GetParam();
    const QRegularExpression expression = QtGui::accountFilterExpression(c.filterText);
    // An invalid expression matches nothing, so without this stop the cases that expect no match
    // would pass for the wrong reason.
    ASSERT_TRUE(expression.isValid());
    EXPECT_TRUE(expression.patternOptions().testFlag(QRegularExpression::CaseInsensitiveOption));
    EXPECT_EQ(c.label.contains(expression), c.matches);
}

// Several texts come with a counterpart that must not match: "(" is found in "Shop (old)" but not
// in "Shop", so the parenthesis is searched for and not dropped. "^ma" misses "Gmail ^ma" because
// it stays an anchor.
INSTANTIATE_TEST_SUITE_P(
    Texts, AccountFilterExpression,
    ::testing::Values(FilterCase{"ValidExpressionMatchesAsOne", QStringLiteral("^ma"), QStringLiteral("Mail"), true},
                      FilterCase{"ValidExpressionIsNoText", QStringLiteral("^ma"), QStringLiteral("Gmail ^ma"), false},
                      FilterCase{"AlternativesStay", QStringLiteral("bank|MAIL"), QStringLiteral("mail"), true},
                      FilterCase{"OpeningParenthesisIsText", QStringLiteral("("), QStringLiteral("Shop (old)"), true},
                      FilterCase{"OpeningParenthesisNeedsOne", QStringLiteral("("), QStringLiteral("Shop"), false},
                      FilterCase{"HalfTypedGroupIsText", QStringLiteral("(OL"), QStringLiteral("Shop (old)"), true},
                      FilterCase{"HalfTypedGroupNeedsItsParenthesis", QStringLiteral("(ol"), QStringLiteral("old"),
                                 false},
                      FilterCase{"OpeningBracketIsText", QStringLiteral("["), QStringLiteral("[work] mail"), true},
                      FilterCase{"BackslashIsText", QStringLiteral("\\"), QStringLiteral("C:\\temp"), true},
                      FilterCase{"BackslashNeedsOne", QStringLiteral("\\"), QStringLiteral("C:/temp"), false},
                      FilterCase{"LeadingStarIsText", QStringLiteral("*st"), QStringLiteral("*starred"), true},
                      FilterCase{"LeadingStarNeedsOne", QStringLiteral("*st"), QStringLiteral("starred"), false}),
    Testing::caseName);

} // namespace
