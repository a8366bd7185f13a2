#pragma once

#include "testing/gui/applicationstate.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

namespace Testing {

// Real-window checks: real key and mouse events sent through the X server with xdotool, so they
// take the path a user's do (keyboard grabs, the platform's input handling, focus). They run on an
// Xvfb server of their own (testing/gui/xvfb-check). casket_gui_tests registers every test of a
// suite named Xvfb* as such a check; the fixture below fails it when there is no X server.

// Succeeds when Qt runs on an X server (the xcb platform with DISPLAY set).
::testing::AssertionResult hasRealDisplay();

// Base for the fixtures of real-window checks: `using XvfbSomething = Testing::XvfbTest;`. What a
// check sets for the whole application (the icon theme of its screenshots, an identity) goes again.
class XvfbTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(hasRealDisplay()); }

private:
    const ApplicationStateKeeper m_applicationState;
};

// Shows window, gives it the input focus and waits until Qt reports it active (there is no window
// manager on the Xvfb server, so this sets the X input focus directly).
::testing::AssertionResult showAndActivate(QWidget &window);

// Runs xdotool with args and then lets Qt handle what it sent; fails the test if xdotool fails.
bool xdotool(const QStringList &args);

// Presses keys in turn, each in xdotool's notation: "Return", "Escape", "Caps_Lock", "shift+a",
// "ctrl+c". They go to whichever window has the X input focus.
bool pressKeys(const QStringList &keys);

// Types text as key presses (xdotool type).
bool typeText(const QString &text);

// Moves the pointer to pos in widget's coordinates (its centre by default) and clicks button 1.
bool clickAt(const QWidget &widget, QPoint pos);
bool clickAt(const QWidget &widget);

// Moves the pointer without clicking (hover effects, tool tips).
bool moveMouseTo(const QWidget &widget, QPoint pos);

// Lets Qt process events for ms milliseconds.
void processEventsFor(int ms);

} // namespace Testing
