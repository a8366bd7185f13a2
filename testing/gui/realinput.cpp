#include "testing/gui/realinput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace Testing {

namespace {

// Time for the X server's events to reach Qt and be handled after xdotool returns.
constexpr int settleMs = 100;

} // namespace

::testing::AssertionResult hasRealDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return ::testing::AssertionFailure()
               << "this check needs an X server, but Qt runs on \"" << QGuiApplication::platformName().toStdString()
               << "\"; run it through testing/gui/xvfb-check (ctest does)";
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return ::testing::AssertionFailure() << "DISPLAY is not set";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult showAndActivate(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        return ::testing::AssertionFailure() << "the window was not exposed";
    }
    window.raise();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window, 5000)) {
        return ::testing::AssertionFailure() << "the window did not become active";
    }
    return ::testing::AssertionSuccess();
}

bool xdotool(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    const bool finished = process.waitForFinished(15000);
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok) {
        ADD_FAILURE() << "xdotool " << args.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << process.errorString().toStdString() << ' '
                      << process.readAllStandardError().toStdString();
    }
    processEventsFor(settleMs);
    return ok;
}

bool pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys);
}

bool typeText(const QString &text)
{
    return xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), text});
}

bool moveMouseTo(const QWidget &widget, QPoint pos)
{
    const QPoint global = widget.mapToGlobal(pos);
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y())});
}

bool clickAt(const QWidget &widget, QPoint pos)
{
    const QPoint global = widget.mapToGlobal(pos);
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool clickAt(const QWidget &widget)
{
    return clickAt(widget, widget.rect().center());
}

void processEventsFor(int ms)
{
    QTest::qWait(ms);
}

} // namespace Testing
