/*
 * Turns a path into an absolute file URL and lets the desktop open it.
 */
#include "widgets/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace Feldspar {

bool openPathInDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace Feldspar
