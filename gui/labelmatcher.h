#pragma once

#include <QRegularExpression>

#include <string>
#include <string_view>

namespace QtGui {

// Whether a label, held as UTF-8, contains a match of an expression: the same answer as
// QString::fromUtf8(label).contains(expression). An expression that is plain ASCII text, matched
// with or without case, is looked for in the bytes themselves, without building a string.
class LabelMatcher
{
public:
    explicit LabelMatcher(const QRegularExpression &expression);

    bool matches(std::string_view label) const;
    const QRegularExpression &expression() const { return m_expression; }
    // Whether the bytes are searched directly (for the tests).
    bool searchesBytes() const { return m_kind != Kind::Expression; }

private:
    enum class Kind
    {
        Expression,
        Text,
        TextIgnoringCase,
    };

    bool containsIgnoringCase(std::string_view label) const;
    bool matchesIgnoringCaseAt(std::string_view label, std::size_t position) const;

    QRegularExpression m_expression;
    Kind m_kind = Kind::Expression;
    // The plain text, in lower case when case is ignored.
    std::string m_text;
};

} // namespace QtGui
