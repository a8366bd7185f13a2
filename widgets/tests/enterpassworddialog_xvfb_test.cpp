// The password dialog under real key events: the keyboard grab and Caps Lock as the X server has them.

#include "widgets/enterpassworddialog.h"
#include "widgets/richtextpath.h"

#include "testing/casename.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XvfbEnterPasswordDialog = Testing::XvfbTest;

// The search goes through all descendants by object name and gives null when no line edit has that
// name. Callers dereference the result at once, so the name must match the dialog's form exactly.
QLineEdit *field(QWidget &dialog, const char *name)
{
    return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
}

// Presses keys at a message box the way a user would and fails the test, closing the box, when they
// do not reach it.
void answerWithKeys(QWidget &box, const QStringList &keys)
{
    // A failed ASSERT returns from this helper alone, not from the test that queued it.
    ASSERT_TRUE(Testing::showAndActivate(box));
    Testing::pressKeys(keys);
    // The wait keeps the event loop running, so the key events can arrive and close the box. It
    // ends as soon as the box is hidden, or after 3000 ms.
    if (!QTest::qWaitFor([&] { return !box.isVisible(); }, 3000)) {
        ADD_FAILURE() << "the message box did not get " << keys.join(QLatin1Char(' ')).toStdString();
        // Rejecting ends the box's modal loop; otherwise the blocked QMessageBox::question() call
        // would hang the whole run. The cast needs a box that really is a QDialog, as a
        // QMessageBox is.
        static_cast<QDialog &>(box).reject();
    }
}

TEST_F(XvfbEnterPasswordDialog, AMessageBoxShownAfterwardsTakesReturnAndEscape)
{
    QIcon::setThemeName(QStringLiteral("breeze"));
    Feldspar::EnterPasswordDialog dialog;
    dialog.setVerificationRequired(true);
    dialog.move(80, 80);
    Testing::ModalAnswerer answerer;
    // The handler is queued before exec(), because exec() blocks until the Return typed inside the
    // handler closes the dialog.
    answerer.answer(QString(), [](QWidget &modal) {
        ASSERT_TRUE(Testing::showAndActivate(modal));
        ASSERT_TRUE(Testing::clickAt(*field(modal, "password1LineEdit")));
        ASSERT_TRUE(Testing::typeText(QStringLiteral("hunter2")));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Tab")}));
        ASSERT_TRUE(Testing::typeText(QStringLiteral("hunter2")));
        Testing::saveScreenshot(modal, QStringLiteral("enterpassworddialog-xvfb-filled"));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Return")}));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral("hunter2"));

    // The boxes appear after the password dialog has closed. If that dialog still held the
    // keyboard, the keys would miss them and answerWithKeys() would report it. Return picks the
    // default button, Yes.
    answerer.answer(QString(), [](QWidget &box) { answerWithKeys(box, {QStringLiteral("Return")}); });
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("Next"), QStringLiteral("Return?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::Yes);
    // The box has no Cancel button, so Qt lets Escape stand for the single button with the No
    // role. The default is Yes here as well, so a No proves that Escape itself arrived.
    answerer.answer(QString(), [](QWidget &box) { answerWithKeys(box, {QStringLiteral("Escape")}); });
    EXPECT_EQ(QMessageBox::question(nullptr, QStringLiteral("Next"), QStringLiteral("Escape?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
              QMessageBox::No);
    EXPECT_TRUE(answerer.allAnswered());
}

// One path to show in the prompt. The name ends up in the screenshot's file name, so it has to
// differ between cases.
struct PromptCase
{
    const char *name;
    const char *path;
    int lines; // of the instruction, at most
};

// The fixture base is already taken by XvfbTest, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class XvfbEnterPasswordPrompt : public Testing::XvfbTest, public ::testing::WithParamInterface<PromptCase>
{};

TEST_P(XvfbEnterPasswordPrompt, ShowsThePathWholeWhereItFitsAndWithinTheScreen)
{
    Feldspar::EnterPasswordDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Opening file - Casket Keeper (Qt 6)"));
    // The instruction is rich text. The markup case has bold tags in its path, which the label
    // would interpret and drop if the path went in without richTextPath().
    dialog.setInstruction(QStringLiteral("Enter the password to open the file \"%1\"")
                              .arg(Feldspar::richTextPath(QString::fromUtf8(GetParam().path))));
    dialog.setPasswordRequired(true);
    dialog.move(0, 0);
    ASSERT_TRUE(Testing::showAndActivate(dialog));
    // Gives the window time to be laid out and painted before its label is measured and the
    // picture is taken.
    Testing::processEventsFor(100);
    Testing::saveScreenshot(dialog, QStringLiteral("enterpassworddialog-xvfb-%1").arg(QLatin1String(GetParam().name)));
    const QLabel *const instruction = dialog.findChild<QLabel *>(QStringLiteral("instructionLabel"));
    // The bound is one line more than permitted, exclusive, which leaves room for margins. With a
    // line spacing of 17 pixels and one line, the height must stay below 34, so a second line of
    // text fails.
    EXPECT_LT(instruction->height(), (GetParam().lines + 1) * instruction->fontMetrics().lineSpacing());
    // The frame counts too, so a long path has to wrap and must not widen the window past the
    // screen.
    EXPECT_LE(dialog.frameGeometry().width(), dialog.screen()->availableGeometry().width());
}

INSTANTIATE_TEST_SUITE_P(
    // The prefix too starts with Xvfb, so that the offscreen run leaves the cases out.
    XvfbPaths, XvfbEnterPasswordPrompt,
    ::testing::Values(PromptCase{"ordinary", "/home/alexandra/Documents/Passwords/family-accounts.cskpr", 1},
                      PromptCase{"markup", "/tmp/<b>x</b>.cskpr", 1},
                      PromptCase{"long",
                                 "/home/alexandra/Documents/Passwords/Archive/2023/"
                                 "old-family-accounts-from-the-previous-laptop-before-the-move.cskpr",
                                 2}),
    Testing::caseName);

TEST_F(XvfbEnterPasswordDialog, ItsOwnWarningTakesTheKeyboard)
{
    Feldspar::EnterPasswordDialog dialog;
    dialog.setVerificationRequired(true);
    dialog.move(80, 80);
    Testing::ModalAnswerer answerer;
    // The answerer is captured by reference because this handler queues further answers while it
    // is running. That works since the answerer outlives exec().
    answerer.answer(QString(), [&answerer](QWidget &modal) {
        ASSERT_TRUE(Testing::showAndActivate(modal));
        ASSERT_TRUE(Testing::clickAt(*field(modal, "password1LineEdit")));
        // The second field is left empty on purpose: the Return further down then brings up the
        // warning instead of accepting the dialog.
        ASSERT_TRUE(Testing::typeText(QStringLiteral("only once")));
        // The warning about the missing repetition comes up; Return must close it. Then the
        // repetition goes in.
        answerer.answer(QString(), [](QWidget &box) { answerWithKeys(box, {QStringLiteral("Return")}); });
        // Queued after the answer for the warning, because the same password dialog needs
        // attention again once the warning has closed.
        answerer.answer(QString(), [](QWidget &again) {
            ASSERT_TRUE(Testing::showAndActivate(again));
            ASSERT_TRUE(Testing::clickAt(*field(again, "password2LineEdit")));
            ASSERT_TRUE(Testing::typeText(QStringLiteral("only once")));
            ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Return")}));
        });
        // Both follow-up answers must be queued by now, since this key opens the warning.
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Return")}));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral("only once"));
    EXPECT_TRUE(answerer.allAnswered());
}

TEST_F(XvfbEnterPasswordDialog, ARealCapsLockPressFlipsTheWarningOnce)
{
    QIcon::setThemeName(QStringLiteral("breeze"));
    Feldspar::EnterPasswordDialog dialog;
    dialog.setPromptForUserName(true);
    dialog.setVerificationRequired(true);
    dialog.setDescription(QStringLiteral("The store \"accounts.cskpr\" is encrypted."));
    dialog.move(80, 80);
    Testing::ModalAnswerer answerer;
    answerer.answer(QString(), [](QWidget &modal) {
        QWidget *const warning = modal.findChild<QWidget *>(QStringLiteral("capslockWarningWidget"));
        ASSERT_TRUE(Testing::showAndActivate(modal));
        // The test counts on Caps Lock being off at the start. The four presses below come in
        // pairs and leave it off again for the next test.
        ASSERT_TRUE(warning->isHidden());
        ASSERT_TRUE(Testing::clickAt(*field(modal, "password1LineEdit")));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Caps_Lock")}));
        // One press must flip the warning once. If the key were handled twice, say by the field
        // and again by the dialog, the two flips would cancel out and the warning would still be
        // hidden.
        EXPECT_FALSE(warning->isHidden());
        // With Caps Lock on the server types a capital: the warning stays.
        ASSERT_TRUE(Testing::typeText(QStringLiteral("a")));
        EXPECT_FALSE(warning->isHidden());
        Testing::saveScreenshot(modal, QStringLiteral("enterpassworddialog-xvfb-capslock"));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Caps_Lock")}));
        EXPECT_TRUE(warning->isHidden());
        // Also away from the fields, on the dialog itself.
        ASSERT_TRUE(Testing::clickAt(*modal.findChild<QWidget *>(QStringLiteral("showPasswordCheckBox"))));
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Caps_Lock")}));
        EXPECT_FALSE(warning->isHidden());
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Caps_Lock")}));
        EXPECT_TRUE(warning->isHidden());
        // Escape closes the dialog without a password having been confirmed, hence the Rejected
        // result below.
        ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Escape")}));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(answerer.allAnswered());
}

} // namespace
