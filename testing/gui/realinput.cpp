#include "testing/gui/realinput.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace Testing {

namespace {

// Time for the last events to be handled once they have arrived.
constexpr int settleMs = 50;
// How long real input may take to come back from the X server, on a loaded machine.
constexpr int arrivalTimeoutMs = 5000;

// Counts the key presses and button releases that reach the application's windows, so the helpers
// can wait for what they sent instead of guessing a time.
class InputCounter : public QObject
{
public:
    InputCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int keyPresses = 0;
    int buttonReleases = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every input event reaches a window first, then the widget; count it there, once. A key press
        // comes as a shortcut override before anything else, also when a shortcut then takes it and no
        // KeyPress follows.
        if (watched->isWindowType()) {
            if (event->type() == QEvent::ShortcutOverride) {
                ++keyPresses;
            } else if (event->type() == QEvent::MouseButtonRelease) {
                ++buttonReleases;
            }
        }
        return false;
    }
};

InputCounter &inputCounter()
{
    static InputCounter *const counter = new InputCounter;
    return *counter;
}

// Runs xdotool, then waits until count has grown by expected (when it does not, the events went
// elsewhere and the test's own checks will say so).
bool xdotoolAndWait(const QStringList &args, int InputCounter::*count, int expected)
{
    const int before = inputCounter().*count;
    const bool ok = xdotool(args);
    if (ok && expected > 0) {
        // Not arriving is no failure here: the events went elsewhere, and the test's checks say so.
        static_cast<void>(
            QTest::qWaitFor([&] { return inputCounter().*count - before >= expected; }, arrivalTimeoutMs));
        // Modifiers the keys need (Shift for capitals) come on top: wait until nothing more arrives.
        for (int seen = -1; seen != inputCounter().*count;) {
            seen = inputCounter().*count;
            processEventsFor(settleMs);
        }
    }
    return ok;
}

// xdotool's arguments that move the pointer to global and wait until it is there; none when it is
// there already, where `mousemove --sync` would wait for a motion that never comes.
QStringList moveTo(QPoint global)
{
    if (QCursor::pos() == global) {
        return {};
    }
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y())};
}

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
    static_cast<void>(inputCounter());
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
    return xdotoolAndWait(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + keys,
                          &InputCounter::keyPresses,
                          static_cast<int>(keys.join(QLatin1Char('+')).count(QLatin1Char('+'))) + 1);
}

bool typeText(const QString &text)
{
    return xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("--"), text});
}

bool moveMouseTo(const QWidget &widget, QPoint pos)
{
    const QStringList move = moveTo(widget.mapToGlobal(pos));
    return move.isEmpty() || xdotool(move);
}

bool clickAt(const QWidget &widget, QPoint pos)
{
    return xdotoolAndWait(moveTo(widget.mapToGlobal(pos)) << QStringLiteral("click") << QStringLiteral("1"),
                          &InputCounter::buttonReleases, 1);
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
