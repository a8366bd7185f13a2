/*
 * Builds a window title from the document's state, its path and the application name, using
 * translatable patterns.
 */
#include "widgets/windowtitle.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Feldspar {

namespace {

// Catalogue entries must use exactly this context to be found.
QString tr(const char *text)
{
    return QCoreApplication::translate("Feldspar::windowTitle", text);
}

} // namespace

QString windowTitle(DocumentState state, const QString &filePath)
{
    const QString application = QCoreApplication::applicationName();
    switch (state) {
    case DocumentState::None:
        return application;
    case DocumentState::Saved:
        if (filePath.isEmpty()) {
            return tr("Unsaved - %1").arg(application);
        }
        // Filled in one pass, so a file named "x%3.cskpr" keeps its "%3".
        return tr("%1 - %2 - %3").arg(QFileInfo(filePath).fileName(), QFileInfo(filePath).path(), application);
    case DocumentState::Modified:
        if (filePath.isEmpty()) {
            return tr("*Unsaved - %1").arg(application);
        }
        return tr("*%1 - %2 - %3").arg(QFileInfo(filePath).fileName(), QFileInfo(filePath).path(), application);
    }
    // Reached for values outside the enum.
    return QString();
}

} // namespace Feldspar
