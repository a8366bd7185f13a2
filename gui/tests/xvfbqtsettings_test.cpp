// Real-window check: a Qt setting changed in the real executable's dialog with real keys and clicks
// is stored when the program quits and shown again after a restart.

#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString xdotoolOutput(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
}

bool clickInWindow(const QString &windowId, int x, int y)
{
    return Testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                             windowId, QString::number(x), QString::number(y), QStringLiteral("click"),
                             QStringLiteral("1")});
}

using XvfbQtSettingsRestart = Testing::XvfbTest;

// One run of casketkeeper on the given configuration home: opens "Tools" > "Qt settings" by keys,
// clicks the "Localization" tab and its page, presses the keys given (ending on OK) and space, and
// quits by keys.
void runAndEditLocale(const QString &configHome, const QStringList &localeKeys, const QString &screenshot)
{
    QProcess casket;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    casket.setProcessEnvironment(environment);
    casket.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    casket.start(QStringLiteral(CASKET_EXECUTABLE), {});
    ASSERT_TRUE(casket.waitForStarted());
    const QString pid = QString::number(casket.processId());
    auto waitForWindow = [&pid](const QString &title) {
        // --all: without it xdotool takes a window that matches the pid or the name.
        return xdotoolOutput({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                              title})
            .section(QLatin1Char('\n'), 0, 0);
    };
    const QString mainWindow = waitForWindow(QStringLiteral("^Casket Keeper$"));
    ASSERT_FALSE(mainWindow.isEmpty());
    Testing::processEventsFor(300);
    ASSERT_TRUE(Testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow}));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("alt+t"), QStringLiteral("q")}));
    const QString dialog = waitForWindow(QStringLiteral("^Qt settings$"));
    ASSERT_FALSE(dialog.isEmpty()) << "no \"Qt settings\" dialog";
    Testing::processEventsFor(300);

    // The dialog sits in the screen's top left corner (there is no window manager). The second tab
    // starts about 130 pixels in on its top row; a click on the empty middle of the page focuses the
    // scroll area holding it. From there Tab walks the page's widgets, then the tab bar, Abort, Apply
    // and OK; the keys given end on OK, which space presses.
    ASSERT_TRUE(clickInWindow(dialog, 185, 22));
    ASSERT_TRUE(clickInWindow(dialog, 260, 170));
    ASSERT_TRUE(Testing::pressKeys(localeKeys));
    Testing::processEventsFor(300);
    Testing::saveScreenScreenshot(screenshot);
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("space")}));
    Testing::processEventsFor(300);
    ASSERT_TRUE(Testing::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow}));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+q")}));
    // The event loop that xdotool's helper runs may have seen the end already.
    ASSERT_TRUE(casket.state() == QProcess::NotRunning || casket.waitForFinished(15000)) << "the window did not quit";
    EXPECT_EQ(casket.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(casket.exitCode(), 0);
}

TEST_F(XvfbQtSettingsRestart, ChangedLocaleIsStoredAndShownAgainAfterARestart)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString configHome = home.filePath(QStringLiteral("config"));
    const QString settingsFile = configHome + QStringLiteral("/casketkeeper.ini");

    // First run: untick "Use system default", then type the locale into the box it enables.
    const QStringList toOk = {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                              QStringLiteral("Tab"), QStringLiteral("Tab")};
    // The locale box is disabled, so the first Tab reaches "Use system default".
    runAndEditLocale(configHome,
                     QStringList{QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("shift+Tab"),
                                 QStringLiteral("ctrl+a"), QStringLiteral("d"), QStringLiteral("e"),
                                 QStringLiteral("underscore"), QStringLiteral("D"), QStringLiteral("E")} +
                         toOk,
                     QStringLiteral("qtsettings-restart-first-run"));
    {
        QSettings written(settingsFile, QSettings::IniFormat);
        EXPECT_EQ(written.value(QStringLiteral("qt/locale")).toString(), QStringLiteral("de_DE"));
        EXPECT_TRUE(written.value(QStringLiteral("qt/customlocale")).toBool());
    }

    // Second run: no edits. OK writes back what the page shows, so the file keeps the values only
    // when the restarted program read them and the dialog showed them.
    // Now the locale box is enabled and comes first.
    runAndEditLocale(configHome, QStringList{QStringLiteral("Tab")} + toOk,
                     QStringLiteral("qtsettings-restart-second-run"));
    QSettings written(settingsFile, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("qt/locale")).toString(), QStringLiteral("de_DE"));
    EXPECT_TRUE(written.value(QStringLiteral("qt/customlocale")).toBool());
}

} // namespace
