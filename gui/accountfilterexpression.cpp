/*
 * Tries the text as a pattern first and replaces only the pattern when invalid, so the
 * case-insensitive option stays.
 */
#include "gui/accountfilterexpression.h"

namespace QtGui {

QRegularExpression accountFilterExpression(const QString &filterText)
{
    QRegularExpression expression(filterText, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid()) {
        expression.setPattern(QRegularExpression::escape(filterText));
    }
    return expression;
}

} // namespace QtGui
