/*
 * Drives the password dialog through its child widgets, found by object name, and checks what it
 * shows, stores and returns. Most tests configure the dialog, fill the fields and press Confirm;
 * the answerer closes any warning that appears and reports its text. The entered values become
 * readable from the dialog only once it accepts, so the tests look at the fields and the getters
 * separately. Further groups cover the keyboard grab, which follows the focus, and the capslock
 * warning, which is deduced from typed letters. Answers must be registered before the action that
 * opens a modal window, since that action blocks until the window closes.
 */
#include "widgets/enterpassworddialog.h"

#include "widgets/dialogstylesheet.h"

#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh dialog, so defaults hold at the start and nothing typed in one test is
// seen by another.
class EnterPasswordDialogTest : public ::testing::Test
{
protected:
    // Both the object name and the type must match. A miss is recorded with the name and nullptr
    // is returned; the fatal ASSERT macros cannot be used here because they need a void function.
    template <typename T>
    T *child(const char *name)
    {
        T *const found = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit *userName() { return child<QLineEdit>("userNameLineEdit"); }
    QLineEdit *password1() { return child<QLineEdit>("password1LineEdit"); }
    QLineEdit *password2() { return child<QLineEdit>("password2LineEdit"); }
    QCheckBox *showPassword() { return child<QCheckBox>("showPasswordCheckBox"); }
    QCheckBox *noPassword() { return child<QCheckBox>("noPwCheckBox"); }
    QWidget *capslockWarning() { return child<QWidget>("capslockWarningWidget"); }
    QLabel *instruction() { return child<QLabel>("instructionLabel"); }

    // Clicks Confirm; returns the warning shown, or an empty text when none was.
    QString confirm()
    {
        // The warning runs inside click(), so its answer has to be waiting beforehand. If the
        // input is accepted, no text is seen and value(0) yields an empty string instead of
        // failing on the empty list.
        Testing::ModalAnswerer answerer;
        answerer.answer(QStringLiteral("OK"));
        child<QPushButton>("confirmPushButton")->click();
        return answerer.seenTexts().value(0);
    }
    // Shows the dialog and puts the focus into a line edit, as a user would find it.
    void showWithFocusIn(QWidget *lineEdit)
    {
        dialog.show();
        // A widget receives the focus only in an active window, so activation is awaited first.
        // The grab tests depend on the focus really being there.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        lineEdit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lineEdit->hasFocus(); }, 2000));
    }

    Feldspar::EnterPasswordDialog dialog;
};

TEST_F(EnterPasswordDialogTest, FormAndTexts)
{
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Feldspar__EnterPasswordDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter the password"));
    EXPECT_TRUE(dialog.isModal());
    // A title bar with a close button and no other buttons (the toolkit adds the system menu).
    const Qt::WindowFlags titleBar(0x0A001003);
    // Compares only the wanted bits, so flags added by the toolkit do not fail the test. The next
    // check excludes the two unwanted buttons.
    EXPECT_EQ(dialog.windowFlags() & titleBar, titleBar);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog.styleSheet(), Feldspar::dialogStyleSheet());
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the password"));
    EXPECT_EQ(instruction()->property("classNames").toStringList(), QStringList{QStringLiteral("heading")});
    EXPECT_EQ(userName()->placeholderText(), QStringLiteral("user name"));
    EXPECT_EQ(password1()->placeholderText(), QStringLiteral("password"));
    EXPECT_EQ(password2()->placeholderText(), QStringLiteral("repeat password"));
    EXPECT_EQ(password1()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password2()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(showPassword()->text(), QStringLiteral("show password"));
    EXPECT_EQ(noPassword()->text(), QStringLiteral("don't use a password"));
    EXPECT_EQ(child<QPushButton>("abortPushButton")->text(), QStringLiteral("Abort"));
    EXPECT_EQ(child<QPushButton>("confirmPushButton")->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(child<QLabel>("capslockWarningLabel")->text(), QStringLiteral("Capslock is active"));
    EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("mainWidget")), nullptr);
    EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("bottomWidget")), nullptr);
    // Configured for a plain question.
    EXPECT_TRUE(child<QLabel>("descLabel")->isHidden());
    // The getter stays empty although the label shows a text: the default wording is not stored as
    // the instruction.
    EXPECT_FALSE(dialog.promptForUserName());
    EXPECT_FALSE(dialog.isVerificationRequired());
    EXPECT_FALSE(dialog.isPasswordRequired());
    EXPECT_TRUE(dialog.instruction().isEmpty());
    EXPECT_TRUE(dialog.password().isEmpty());
    EXPECT_TRUE(dialog.userName().isEmpty());
    EXPECT_FALSE(dialog.property("isCapslockPressed").toBool());
    // The property asks the system afresh; without a query of the key state it reports off.
    EXPECT_FALSE(Feldspar::EnterPasswordDialog::readCapslockState());
    EXPECT_TRUE(capslockWarning()->isHidden());
}

TEST_F(EnterPasswordDialogTest, SettersAndProperties)
{
    // Goes through the property system to check its link to the getter and the label.
    dialog.setProperty("description", QStringLiteral("Store: accounts.cskpr"));
    EXPECT_FALSE(child<QLabel>("descLabel")->isHidden());
    EXPECT_EQ(dialog.description(), QStringLiteral("Store: accounts.cskpr"));
    dialog.setDescription(QString());
    EXPECT_TRUE(child<QLabel>("descLabel")->isHidden());

    // The name must match the declared property letter for letter. For an unknown name
    // setProperty() merely adds a dynamic property, and the getter would stay false.
    dialog.setProperty("promtForUserName", true);
    EXPECT_TRUE(dialog.promptForUserName());
    EXPECT_FALSE(userName()->isHidden());

    dialog.setProperty("isPasswordRequired", true);
    EXPECT_TRUE(noPassword()->isHidden());
    // Ticked while hidden. When the box becomes available again it must come back unticked, or the
    // user would meet a choice that was never visibly made.
    noPassword()->setChecked(true);
    dialog.setPasswordRequired(false);
    EXPECT_FALSE(noPassword()->isHidden());
    EXPECT_FALSE(noPassword()->isChecked());
}

TEST_F(EnterPasswordDialogTest, InstructionFollowsTheRepeatFieldWhileEmpty)
{
    // With no instruction set, the heading text follows the verification setting. A custom
    // instruction wins over both defaults, and clearing it returns to the default for the current
    // setting, here the one for a new password.
    dialog.setVerificationRequired(true);
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the new password"));
    EXPECT_FALSE(password2()->isHidden());
    dialog.setVerificationRequired(false);
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the password"));

    dialog.setInstruction(QStringLiteral("Enter the password to open the store"));
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the password to open the store"));
    dialog.setVerificationRequired(true);
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the password to open the store"));
    dialog.setInstruction(QString());
    EXPECT_EQ(instruction()->text(), QStringLiteral("Enter the new password"));
}

// One set of options and field contents with the warning it must cause. The strings are converted
// from UTF-8, and an empty one stands for an untouched field.
struct ValidationCase
{
    const char *name;
    bool promptForUserName;
    bool verification;
    bool showPassword;
    const char *userName;
    const char *password;
    const char *repetition;
    const char *warning; // nullptr: accepted
};

class EnterPasswordValidationTest : public EnterPasswordDialogTest, public ::testing::WithParamInterface<ValidationCase>
{};

TEST_P(EnterPasswordValidationTest, WarnsInOrderOrAccepts)
{
    const ValidationCase &c = GetParam();
    dialog.setPromptForUserName(c.promptForUserName);
    dialog.setVerificationRequired(c.verification);
    showPassword()->setChecked(c.showPassword);
    userName()->setText(QString::fromUtf8(c.userName));
    password1()->setText(QString::fromUtf8(c.password));
    password2()->setText(QString::fromUtf8(c.repetition));
    // The dialog has to be visible before Confirm, because staying open is how a refusal shows and
    // closing is how acceptance shows.
    dialog.show();

    const QString warning = confirm();
    if (c.warning) {
        EXPECT_EQ(warning, QString::fromUtf8(c.warning));
        EXPECT_TRUE(dialog.isVisible());
        // The fields keep what was typed.
        EXPECT_EQ(password1()->text(), QString::fromUtf8(c.password));
        EXPECT_EQ(password2()->text(), QString::fromUtf8(c.repetition));
        // The field still holds the text, but a refused password must not be readable from the
        // dialog.
        EXPECT_TRUE(dialog.password().isEmpty());
    } else {
        EXPECT_EQ(warning, QString());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.password(), QString::fromUtf8(c.password));
        // Without the prompt the user name stays empty, whatever the row contains.
        EXPECT_EQ(dialog.userName(), c.promptForUserName ? QString::fromUtf8(c.userName) : QString());
    }
}

// The first problem found decides the warning: user name, then password, then repetition. With the
// name and password both empty, only the name is reported; with "me", no password and the
// repetition "x", it is the password. An empty repetition has its own text, distinct from a
// mismatch. The comparison is exact, so "secreT" and "secret " both fail against "secret". A shown
// password needs no repetition at all.
INSTANTIATE_TEST_SUITE_P(
    Inputs, EnterPasswordValidationTest,
    ::testing::Values(
        ValidationCase{"NoUserName", true, false, false, "", "pw", "", "You didn't enter a user name."},
        ValidationCase{"NoUserNameBeforeNoPassword", true, true, false, "", "", "", "You didn't enter a user name."},
        ValidationCase{"NoPassword", false, false, false, "", "", "", "You didn't enter a password."},
        ValidationCase{"NoPasswordWithUserName", true, true, false, "me", "", "x", "You didn't enter a password."},
        ValidationCase{"Mistyped", false, true, false, "", "secret", "secreT", "You mistyped the password."},
        ValidationCase{"MistypedLength", false, true, false, "", "secret", "secret ", "You mistyped the password."},
        ValidationCase{"NotRepeated", false, true, false, "", "secret", "",
                       "You have to enter the new password twice to ensure you enterd it correct."},
        ValidationCase{"Repeated", false, true, false, "", "secret", "secret", nullptr},
        ValidationCase{"WithoutVerificationTheRepeatFieldIsIgnored", false, false, false, "", "secret", "other",
                       nullptr},
        ValidationCase{"ShownPasswordNeedsNoRepetition", false, true, true, "", "secret", "", nullptr},
        ValidationCase{"ShownPasswordIgnoresAWrongRepetition", false, true, true, "", "secret", "wrong", nullptr},
        ValidationCase{"UserNameAndPassword", true, false, false, "me", "secret", "", nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EnterPasswordDialogTest, NoPasswordAcceptsWhateverTheFieldsHold)
{
    // Sets up two inputs that would normally be refused, a missing user name and differing
    // passwords. The tick skips both checks, and neither typed password is handed out.
    dialog.setPromptForUserName(true);
    dialog.setVerificationRequired(true);
    password1()->setText(QStringLiteral("typed"));
    password2()->setText(QStringLiteral("different"));
    dialog.show();
    noPassword()->click();
    EXPECT_FALSE(password1()->isEnabled());
    EXPECT_FALSE(password2()->isEnabled());
    EXPECT_EQ(confirm(), QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.password().isEmpty());
    EXPECT_TRUE(dialog.userName().isEmpty());
}

TEST_F(EnterPasswordDialogTest, RequiredPasswordAlwaysValidates)
{
    dialog.setPasswordRequired(true);
    noPassword()->setChecked(true); // hidden: does not count
    dialog.show();
    // The tick would accept the empty fields if it counted, so the warning proves that the
    // requirement wins.
    EXPECT_EQ(confirm(), QStringLiteral("You didn't enter a password."));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(EnterPasswordDialogTest, ShowPasswordSwitchesTheEchoAndTheRepeatField)
{
    dialog.setVerificationRequired(true);
    // The first field is enabled unless no password is wanted; the repeat field also needs the
    // password to be hidden. Hence unticking "show password" while the other box is still ticked
    // leaves the repeat field disabled, and only the last click enables both.
    showPassword()->click();
    EXPECT_EQ(password1()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password2()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password1()->isEnabled());
    EXPECT_FALSE(password2()->isEnabled());
    noPassword()->click();
    EXPECT_FALSE(password1()->isEnabled());
    EXPECT_FALSE(password2()->isEnabled());
    showPassword()->click();
    EXPECT_EQ(password1()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(password2()->isEnabled());
    noPassword()->click();
    EXPECT_TRUE(password1()->isEnabled());
    EXPECT_TRUE(password2()->isEnabled());
}

TEST_F(EnterPasswordDialogTest, LongPasswordsAreKeptWhole)
{
    dialog.setVerificationRequired(true);
    // 60 letters followed by 40 digits make 100 characters, so a length limit on either field
    // would cut off some digits and break the comparison.
    const QString typed = QString(60, QLatin1Char('t')) + QString(40, QLatin1Char('7'));
    showWithFocusIn(password1());
    QTest::keyClicks(password1(), typed);
    // Pasted, as a passphrase from a password manager would be; the clipboard is emptied again.
    const auto emptyClipboard = qScopeGuard([] { QGuiApplication::clipboard()->clear(); });
    // The guard is already in place at this point, so the clipboard is emptied however the test
    // ends.
    QGuiApplication::clipboard()->setText(typed);
    password2()->setFocus();
    password2()->paste();
    // The fields are compared before confirming: if both were cut to the same length, the
    // repetition check would still pass.
    EXPECT_EQ(password1()->text(), typed);
    EXPECT_EQ(password2()->text(), typed);
    EXPECT_EQ(confirm(), QString());
    EXPECT_EQ(dialog.password(), typed);
    EXPECT_EQ(dialog.password().size(), 100);
}

TEST_F(EnterPasswordDialogTest, AbortRejectsAndForgetsThePassword)
{
    // The first round stores a password, and only then does an empty result after Abort show that
    // it was cleared. Reopening the same dialog must not bring the old value back.
    password1()->setText(QStringLiteral("first"));
    dialog.show();
    EXPECT_EQ(confirm(), QString());
    ASSERT_EQ(dialog.password(), QStringLiteral("first"));
    dialog.show();
    child<QPushButton>("abortPushButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.password().isEmpty());
}

TEST_F(EnterPasswordDialogTest, EscapeRejectsAndKeepsTheMembers)
{
    Testing::ModalAnswerer answerer;
    // exec() runs its own event loop and does not return until the dialog closes, so the key press
    // has to come from a callback registered earlier.
    answerer.answer(QString(), [](QWidget &modal) { QTest::keyClick(&modal, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(dialog.password().isEmpty());
}

TEST_F(EnterPasswordDialogTest, ExecReturnsAcceptedWithThePassword)
{
    Testing::ModalAnswerer answerer;
    // The callback fills the field before Confirm is pressed; with an empty field the dialog would
    // warn and stay open.
    answerer.answer(QStringLiteral("Confirm"), [](QWidget &modal) {
        modal.findChild<QLineEdit *>(QStringLiteral("password1LineEdit"))->setText(QStringLiteral("opened"));
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), QStringLiteral("opened"));
}

// While one widget grabs the keyboard, others get no key events, so a grab kept during the warning
// would leave that box without keyboard input.
TEST_F(EnterPasswordDialogTest, TheGrabIsLetGoWhileTheWarningShowsAndWhenFinished)
{
    showWithFocusIn(password1());
    EXPECT_EQ(QWidget::keyboardGrabber(), password1());
    // Starts as a non-null value, so the later nullptr can only have come from the callback during
    // the warning.
    QWidget *grabberDuringWarning = password1();
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"), [&](QWidget &) { grabberDuringWarning = QWidget::keyboardGrabber(); });
    // The field is empty, which is what makes the warning appear.
    child<QPushButton>("confirmPushButton")->click();
    EXPECT_EQ(grabberDuringWarning, nullptr);
    // Back with the dialog, or with the field once it has the focus again.
    EXPECT_TRUE(QWidget::keyboardGrabber() == &dialog || QWidget::keyboardGrabber() == password1());

    password1()->setText(QStringLiteral("pw"));
    child<QPushButton>("confirmPushButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    // Lets pending focus and hide events run first, so that a grab taken again after closing would
    // be noticed.
    QTest::qWait(50);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(EnterPasswordDialogTest, FocusMovesTheGrab)
{
    // The repeat field must be shown to take the focus, which is why verification is switched on.
    dialog.setVerificationRequired(true);
    showWithFocusIn(password1());
    EXPECT_EQ(QWidget::keyboardGrabber(), password1());
    password2()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QWidget::keyboardGrabber() == password2(); }, 2000));
    // A check box has no grab of its own, so leaving the line edits hands the grab to the dialog
    // and not to nobody.
    showPassword()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QWidget::keyboardGrabber() == &dialog; }, 2000));
}

// One key press with the state of the warning before and after it. The text is given apart from
// the key because the two can differ, as with letters that have no Qt key code.
struct KeyCase
{
    const char *name;
    bool capslockBefore;
    Qt::Key key;
    const char16_t *text;
    Qt::KeyboardModifiers modifiers;
    bool capslockAfter;
};

class EnterPasswordCapslockTest : public EnterPasswordDialogTest, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void press(QWidget *receiver, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
    {
        // Sending the event directly lets a row pair any text with any modifier, such as "q" with
        // Shift. It reaches the receiver regardless of focus or grab and is handled before
        // sendEvent() returns, so a local event object is enough.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(receiver, &event);
    }
    // Brings the warning into the wanted state with letters, as a user would.
    void setCapslock(QWidget *receiver, bool on)
    {
        // A letter sets the state and does not toggle it, so this works from either state: "A"
        // without Shift means on, "a" means off.
        press(receiver, Qt::Key_A, on ? QStringLiteral("A") : QStringLiteral("a"), Qt::NoModifier);
        ASSERT_EQ(!capslockWarning()->isHidden(), on);
    }
};

TEST_P(EnterPasswordCapslockTest, TypedAtALineEdit)
{
    const KeyCase &c = GetParam();
    showWithFocusIn(password1());
    setCapslock(password1(), c.capslockBefore);
    press(password1(), c.key, QString::fromUtf16(c.text), c.modifiers);
    EXPECT_EQ(!capslockWarning()->isHidden(), c.capslockAfter);
}

TEST_P(EnterPasswordCapslockTest, TypedAtTheDialog)
{
    const KeyCase &c = GetParam();
    showWithFocusIn(password1());
    // Moves the focus off the line edit, so this covers the dialog's own handling of the same
    // rows.
    showPassword()->setFocus();
    setCapslock(&dialog, c.capslockBefore);
    press(&dialog, c.key, QString::fromUtf16(c.text), c.modifiers);
    EXPECT_EQ(!capslockWarning()->isHidden(), c.capslockAfter);
}

// A letter turns the warning on when its case contradicts Shift: "Q" alone or "q" with Shift. "q"
// alone or "Q" with Shift turns it off. Digits, punctuation, symbols and keys without text keep
// the state, and the CapsLock key flips it. The non-ASCII rows use an unknown key, so the decision
// has to rest on the text.
INSTANTIATE_TEST_SUITE_P(
    Keys, EnterPasswordCapslockTest,
    ::testing::Values(
        KeyCase{"CapitalShows", false, Qt::Key_Q, u"Q", Qt::NoModifier, true},
        KeyCase{"SmallHides", true, Qt::Key_Q, u"q", Qt::NoModifier, false},
        KeyCase{"ShiftedSmallShows", false, Qt::Key_Q, u"q", Qt::ShiftModifier, true},
        KeyCase{"ShiftedCapitalHides", true, Qt::Key_Q, u"Q", Qt::ShiftModifier, false},
        KeyCase{"DigitKeepsOn", true, Qt::Key_5, u"5", Qt::NoModifier, true},
        KeyCase{"DigitKeepsOff", false, Qt::Key_5, u"5", Qt::NoModifier, false},
        KeyCase{"PunctuationKeeps", true, Qt::Key_Comma, u",", Qt::ShiftModifier, true},
        KeyCase{"NonAsciiCapitalShows", false, Qt::Key_unknown, u"\u00c4", Qt::NoModifier, true},
        KeyCase{"NonAsciiSmallHides", true, Qt::Key_unknown, u"\u00e4", Qt::NoModifier, false},
        KeyCase{"ShiftedNonAsciiSmallShows", false, Qt::Key_unknown, u"\u00e4", Qt::ShiftModifier, true},
        KeyCase{"ShiftedNonAsciiCapitalHides", true, Qt::Key_unknown, u"\u00c4", Qt::ShiftModifier, false},
        // A letter without case is neither small nor capital: with Shift it clears.
        KeyCase{"CaselessLetterWithoutShiftHides", true, Qt::Key_unknown, u"\u05d0", Qt::NoModifier, false},
        KeyCase{"NonAsciiNonLetterKeeps", true, Qt::Key_unknown, u"\u20ac", Qt::NoModifier, true},
        KeyCase{"NoTextKeeps", true, Qt::Key_Shift, u"", Qt::ShiftModifier, true},
        KeyCase{"CapsLockSwitchesOn", false, Qt::Key_CapsLock, u"", Qt::NoModifier, true},
        KeyCase{"CapsLockSwitchesOff", true, Qt::Key_CapsLock, u"", Qt::NoModifier, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A press can be seen at more than one place on its way. Counted twice, it would flip the warning
// back and appear to do nothing, so every single press is checked.
TEST_F(EnterPasswordDialogTest, OneCapsLockPressFlipsTheWarningOnce)
{
    showWithFocusIn(password1());
    // Typed into the field: the line edit leaves the key to its parents, the dialog among them.
    for (const bool expected : {true, false, true}) {
        QTest::keyClick(password1(), Qt::Key_CapsLock);
        EXPECT_EQ(!capslockWarning()->isHidden(), expected);
    }
    // Delivered to the dialog: its filter and its own event handling both see it.
    for (const bool expected : {false, true}) {
        // Carries on from the first loop, which ended with the warning on; the first press here
        // must therefore switch it off.
        QTest::keyClick(&dialog, Qt::Key_CapsLock);
        EXPECT_EQ(!capslockWarning()->isHidden(), expected);
    }
}

} // namespace
