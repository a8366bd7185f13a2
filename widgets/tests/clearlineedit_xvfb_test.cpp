// The clear button under a real pointer, and what the buttons look like.

#include "widgets/clearlineedit.h"
#include "widgets/tests/builtinclearbutton.h"

#include "testing/gui/qtprinters.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using XvfbClearLineEdit = Testing::XvfbTest;

// Drives the built-in button with pointer and keys from outside the widget; the steps that set the
// scene are asserted, because each later one depends on them.
TEST_F(XvfbClearLineEdit, ClickingTheBuiltInClearButtonEmptiesTheField)
{
    Feldspar::ClearLineEdit edit;
    edit.resize(320, 32);
    edit.move(60, 60);
    ASSERT_TRUE(Testing::showAndActivate(edit));
    // The click gives the field the keyboard focus, without which the typed text would not reach
    // it.
    ASSERT_TRUE(Testing::clickAt(edit));
    ASSERT_TRUE(Testing::typeText(QStringLiteral("correct horse")));
    ASSERT_EQ(edit.text(), QStringLiteral("correct horse"));
    QWidget *const clear = Testing::builtInClearButton(edit);
    ASSERT_NE(clear, nullptr);
    // Qt fades the built-in button in and out, so it has to settle before the screenshot is taken
    // and the pointer goes for it.
    ASSERT_TRUE(Testing::settlesVisible(clear, true));
    Testing::saveScreenshot(edit, QStringLiteral("clearlineedit-xvfb-filled"));

    ASSERT_TRUE(Testing::clickAt(*clear));
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(Testing::settlesVisible(clear, false));
}

TEST_F(XvfbClearLineEdit, ClearAndCustomButtonInLayoutMode)
{
    // The application's own theme inherits Breeze.
    QIcon::setThemeName(QStringLiteral("breeze"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Clear line edit"));
    auto *const layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Path:"), &window));
    auto *const edit = new Feldspar::ClearLineEdit(&window);
    edit->setText(QStringLiteral("/home/me/stores/a rather long path to the accounts file.cskpr"));
    auto *const browse = new QToolButton;
    browse->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    browse->setToolTip(QStringLiteral("Browse"));
    browse->setAutoRaise(true);
    browse->setFixedSize(20, 20);
    edit->addButton(browse);
    layout->addWidget(edit);
    // This field gets neither text nor a custom button, so the screenshot shows the placeholder of
    // a plain field below the one with buttons.
    auto *const empty = new Feldspar::ClearLineEdit(&window);
    empty->setPlaceholderText(QStringLiteral("filter"));
    layout->addWidget(empty);
    window.resize(380, 110);
    window.move(40, 40);
    ASSERT_TRUE(Testing::showAndActivate(window));
    // Gives the window time to lay out and paint before button positions are used and the picture
    // is saved.
    Testing::processEventsFor(200);

    auto *const clear = edit->buttonLayout()->itemAt(0)->widget();
    ASSERT_FALSE(clear->isHidden());
    Testing::saveScreenshot(window, QStringLiteral("clearlineedit-xvfb-buttons"));

    ASSERT_TRUE(Testing::clickAt(*clear));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(clear->isHidden());
    // Twenty pixels from the left end is text area, far from the buttons on the right, so this
    // click places the cursor and presses no button.
    ASSERT_TRUE(Testing::clickAt(*edit, QPoint(20, edit->height() / 2)));
    ASSERT_TRUE(Testing::typeText(QStringLiteral("typed")));
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    // Typing has to bring the icon button back after a click has hidden it.
    EXPECT_FALSE(clear->isHidden());
}

} // namespace
