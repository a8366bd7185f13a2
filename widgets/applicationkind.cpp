/*
 * Tells which kind of application object exists by casting the one global instance, so a missing
 * instance answers false everywhere.
 */
#include "widgets/applicationkind.h"

#include <QApplication>

namespace Feldspar {

bool hasCoreApplication()
{
    return QCoreApplication::instance() != nullptr;
}

bool hasGuiApplication()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool hasWidgetsApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

void prepareApplication() {}

} // namespace Feldspar
