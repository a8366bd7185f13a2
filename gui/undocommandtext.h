#pragma once

#include <QString>

namespace QtGui {

// Translates the text of an undo command; all of them share one translation context.
QString undoCommandText(const char *text, int count = -1);

} // namespace QtGui
