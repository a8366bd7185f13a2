/*
 * Asks QSettings for the old path, then leaves the files alone, deletes the old one or renames it.
 */
#include "gui/settingsmove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace QtGui {

void moveOldSettings(const QString &currentFileName)
{
    const QString oldFileName = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                          QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                    .fileName();
    if (oldFileName == currentFileName || !QFile::exists(oldFileName)) {
        return;
    }
    if (QFile::exists(currentFileName)) {
        QFile::remove(oldFileName);
        return;
    }
    // A rename does not create missing folders, so the target's folder has to exist first; on a
    // first start it may not.
    QDir().mkpath(QFileInfo(currentFileName).absolutePath());
    QFile::rename(oldFileName, currentFileName);
}

} // namespace QtGui
