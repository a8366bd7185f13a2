/*
 * Hands count to Qt's translator, which picks the plural form by it.
 */
#include "gui/undocommandtext.h"

#include <QCoreApplication>

namespace QtGui {

QString undoCommandText(const char *text, int count)
{
    return QCoreApplication::translate("undocommands", text, nullptr, count);
}

} // namespace QtGui
