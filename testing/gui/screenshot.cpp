/*
 * Saves PNG pictures of a single widget or of the whole X screen into one directory fixed at
 * compile time. Failures are recorded in the running test without ending it, and the path is
 * returned either way.
 */
#include "testing/gui/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace Testing {

QString screenshotDirectory()
{
    const QString directory = QStringLiteral(CASKET_SCREENSHOT_DIR);
    QDir().mkpath(directory);
    return directory;
}

QString saveScreenshot(QWidget &widget, const QString &name)
{
    const QString path = screenshotDirectory() + QLatin1Char('/') + name + QLatin1String(".png");
    if (!widget.grab().save(path, "PNG")) {
        ADD_FAILURE() << "cannot write the screenshot " << path.toStdString();
    }
    return path;
}

QString saveScreenScreenshot(const QString &name)
{
    const QString path = screenshotDirectory() + QLatin1Char('/') + name + QLatin1String(".png");
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    // waitForFinished() is also false when the program could not be started, so a missing import
    // command lands here, as does one still running after 30 seconds.
    if (!import.waitForFinished(30000) || import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0) {
        ADD_FAILURE() << "import -window root failed (is imagemagick installed, is there a display?): "
                      << import.errorString().toStdString() << ' ' << import.readAllStandardError().toStdString();
    }
    return path;
}

} // namespace Testing
