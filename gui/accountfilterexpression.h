#pragma once

#include <QRegularExpression>
#include <QString>

namespace QtGui {

// The expression the account filter applies for the text typed into it: the text as a regular
// expression, matched without regard to case. A text that is no valid expression ("(", "[", "\" or
// "*" typed as the first character, an expression half typed) is looked for as literal text
// instead: an invalid expression would match no label and hide the whole tree.
QRegularExpression accountFilterExpression(const QString &filterText);

} // namespace QtGui
