/*
 * Checks who gets a key press when a window's action and the focused line edit both have a use for
 * it. The fixture shows a window holding both and installs the event filter under test on the line
 * edit. The parameterised cases then give the action one shortcut each, press it in the line edit
 * and compare trigger count, text and clipboard, and a separate test covers a disabled action.
 */
#include "gui/windowshortcutprecedence.h"

#include "testing/casename.h"
#include "testing/gui/applicationstate.h"
#include "testing/gui/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window with a line edit and one action, whose shortcut is the case's key.
class WindowShortcutPrecedenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.addAction(action);
        edit->installEventFilter(new QtGui::WindowShortcutPrecedence(window, &window));
        edit->setText(QStringLiteral("bank mail"));
        window.show();
        QApplication::setActiveWindow(&window);
        // A shortcut of the window is matched only while the window is active, so the test ends
        // here if activation does not come.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        // The cursor stands behind "bank". setText() leaves it at the end, where Ctrl+Delete would
        // find nothing to its right to delete.
        edit->setCursorPosition(4);
        ASSERT_TRUE(edit->hasFocus());
    }

    // The cases put text on the clipboard.
    Testing::ApplicationStateKeeper applicationState;
    QWidget window;
    // The line edit and the action are children of the window, which deletes them. The window must
    // stay declared above them because their initialisers use its address.
    QLineEdit *edit = new QLineEdit(&window);
    QAction *action = new QAction(QStringLiteral("action"), &window);
};

struct KeyCase
{
    const char *name;
    QKeyCombination key;
    bool actionWins;
    const char *textAfter;      // "bank" of "bank mail" selected before the key
    const char *clipboardAfter; // "clip" before the key
};

class WindowShortcutPrecedenceKeys : public WindowShortcutPrecedenceTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(WindowShortcutPrecedenceKeys, TheWindowsActionOrTheLineEditGetsTheKey)
{
    action->setShortcut(QKeySequence(GetParam().key));
    QSignalSpy triggered(action, &QAction::triggered);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    // The selection gives cut, copy and paste something to act on: Ctrl+X leaves " mail", and
    // Ctrl+V puts "clip" in place of "bank", which gives "clip mail".
    edit->setSelection(0, 4);
    QTest::keyClick(edit, GetParam().key.key(), GetParam().key.keyboardModifiers());
    EXPECT_EQ(triggered.count(), GetParam().actionWins ? 1 : 0);
    EXPECT_EQ(edit->text(), QString::fromUtf8(GetParam().textAfter));
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(GetParam().clipboardAfter));
}

// In the first four cases the action triggers once and text and clipboard stay as they were. In
// the last four the line edit acts itself. Ctrl+A changes neither text nor clipboard, so there the
// trigger count of 0 is what tells the two outcomes apart.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowShortcutPrecedenceKeys,
    ::testing::Values(
        KeyCase{"CtrlEMovesToTheEndInALineEdit", Qt::ControlModifier | Qt::Key_E, true, "bank mail", "clip"},
        KeyCase{"CtrlUDeletesTheLineInALineEdit", Qt::ControlModifier | Qt::Key_U, true, "bank mail", "clip"},
        KeyCase{"CtrlZUndoesInALineEdit", Qt::ControlModifier | Qt::Key_Z, true, "bank mail", "clip"},
        KeyCase{"CtrlDeleteDeletesAWordInALineEdit", Qt::ControlModifier | Qt::Key_Delete, true, "bank mail", "clip"},
        KeyCase{"CtrlASelectsAll", Qt::ControlModifier | Qt::Key_A, false, "bank mail", "clip"},
        KeyCase{"CtrlCCopies", Qt::ControlModifier | Qt::Key_C, false, "bank mail", "bank"},
        KeyCase{"CtrlXCuts", Qt::ControlModifier | Qt::Key_X, false, " mail", "bank"},
        KeyCase{"CtrlVPastes", Qt::ControlModifier | Qt::Key_V, false, "clip mail", "clip"}),
    Testing::caseName);

TEST_F(WindowShortcutPrecedenceTest, ADisabledActionLeavesTheKeyToTheLineEdit)
{
    action->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Delete));
    action->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_NE(edit->text(), QStringLiteral("bank mail")) << "the line edit deleted up to the next word";
}

} // namespace
