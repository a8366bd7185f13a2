/*
 * Runs a modal password prompt whose form is also its state: which fields are hidden decides what
 * is asked for, what the instruction says and what confirm checks. Results are stored only when
 * confirm accepts the input; until then the typed text stays in the line edits. An event filter on
 * the dialog and its three line edits moves the keyboard grab along with the focus and follows
 * Caps Lock from the key presses. The grab is taken in the constructor, suspended around the
 * dialog's own message box and given up when the dialog finishes.
 */
#include "widgets/enterpassworddialog.h"
#include "ui_enterpassworddialog.h"

#include "widgets/dialogstylesheet.h"

#include "support/platform/platform.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace Feldspar {

namespace {

constexpr int warningIconSize = 16;
// How many characters the instruction may grow to for a long one.
constexpr int instructionCharacters = 120;

bool isAsciiSmall(char16_t unit)
{
    return unit >= u'a' && unit <= u'z';
}

bool isAsciiCapital(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z';
}

} // namespace

EnterPasswordDialog::EnterPasswordDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::EnterPasswordDialog>())
{
    m_ui->setupUi(this);
    // Read before the first fitInstruction, which overwrites the label's maximum;
    // setVerificationRequired below already leads there.
    m_instructionFormWidth = m_ui->instructionLabel->maximumWidth();
    // Marked before the style sheet is set, so that the label is measured in the heading font.
    markAsHeading(m_ui->instructionLabel);
    setStyleSheet(dialogStyleSheet());
    setDescription(QString());
    setPromptForUserName(false);
    setVerificationRequired(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    installEventFilter(this);
    m_ui->userNameLineEdit->installEventFilter(this);
    m_ui->password1LineEdit->installEventFilter(this);
    m_ui->password2LineEdit->installEventFilter(this);
    // Key presses only tell of changes, so the starting state has to come from the system.
    m_capslock = readCapslockState();
    m_ui->capslockWarningWidget->setVisible(m_capslock);

    auto *const scene = new QGraphicsScene(this);
    scene->addPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(warningIconSize, warningIconSize));
    m_ui->capslockWarningGraphicsView->setScene(scene);

    connect(m_ui->showPasswordCheckBox, &QCheckBox::clicked, this, &EnterPasswordDialog::updateShowPassword);
    connect(m_ui->noPwCheckBox, &QCheckBox::clicked, this, &EnterPasswordDialog::updateShowPassword);
    connect(m_ui->confirmPushButton, &QPushButton::clicked, this, &EnterPasswordDialog::confirm);
    connect(m_ui->abortPushButton, &QPushButton::clicked, this, &EnterPasswordDialog::abort);
    // Whatever ended the dialog (confirm, abort, Escape, the close button), the keyboard is the
    // other windows' again: a message box shown next must get its Return and Escape.
    connect(this, &QDialog::finished, this, &EnterPasswordDialog::releaseGrab);
    grabKeyboard();
}

EnterPasswordDialog::~EnterPasswordDialog() = default;

QString EnterPasswordDialog::description() const
{
    return m_ui->descLabel->text();
}

void EnterPasswordDialog::setDescription(const QString &description)
{
    m_ui->descLabel->setText(description);
    m_ui->descLabel->setHidden(description.isEmpty());
    adjustSize();
}

bool EnterPasswordDialog::promptForUserName() const
{
    // isHidden holds the explicit setting even before the dialog is shown, when isVisible would be
    // false for every child.
    return !m_ui->userNameLineEdit->isHidden();
}

void EnterPasswordDialog::setPromptForUserName(bool prompt)
{
    m_ui->userNameLineEdit->setHidden(!prompt);
    adjustSize();
}

bool EnterPasswordDialog::isVerificationRequired() const
{
    return !m_ui->password2LineEdit->isHidden();
}

void EnterPasswordDialog::setVerificationRequired(bool required)
{
    m_ui->password2LineEdit->setHidden(!required);
    updateInstruction();
    adjustSize();
}

bool EnterPasswordDialog::isPasswordRequired() const
{
    return m_ui->noPwCheckBox->isHidden();
}

void EnterPasswordDialog::setPasswordRequired(bool required)
{
    m_ui->noPwCheckBox->setHidden(required);
    // A tick left from an earlier use must not carry over to the next prompt.
    m_ui->noPwCheckBox->setChecked(false);
    adjustSize();
}

void EnterPasswordDialog::setInstruction(const QString &instruction)
{
    m_instruction = instruction;
    updateInstruction();
    adjustSize();
}

bool EnterPasswordDialog::readCapslockState()
{
    return Basalt::Platform::capsLockOn();
}

void EnterPasswordDialog::updateInstruction()
{
    // An instruction set by the caller wins; otherwise the wording depends on whether the
    // repetition field is in use, so this runs again when either changes.
    if (!m_instruction.isEmpty()) {
        m_ui->instructionLabel->setText(m_instruction);
    } else if (m_ui->password2LineEdit->isHidden()) {
        m_ui->instructionLabel->setText(tr("Enter the password"));
    } else {
        m_ui->instructionLabel->setText(tr("Enter the new password"));
    }
    fitInstruction();
}

void EnterPasswordDialog::fitInstruction()
{
    // An instruction naming a store is as wide as its path: the label takes the width the text needs
    // on one line, up to 120 characters (and three quarters of the screen), so that an ordinary
    // path is not broken. A longer one wraps at the path's separators, where the text layout breaks.
    QLabel *const label = m_ui->instructionLabel;
    // The style sheet's font reaches the label only by polishing, and both measurements below
    // depend on it.
    label->ensurePolished();
    QTextDocument text;
    text.setDocumentMargin(0);
    text.setDefaultFont(label->font());
    text.setHtml(label->text());
    // With an average character of 7 pixels the limit is 840; a screen 1000 pixels wide lowers it
    // to 750. A text of 500 pixels then gets 500, one of 900 gets 750 and wraps.
    int widest = label->fontMetrics().averageCharWidth() * instructionCharacters;
    if (const QScreen *const shown = screen()) {
        widest = std::min(widest, shown->availableGeometry().width() * 3 / 4);
    }
    // Rounded up, since a label a fraction too narrow would break the line.
    const int width = std::min(static_cast<int>(std::ceil(text.idealWidth())), widest);
    label->setMinimumWidth(width);
    label->setMaximumWidth(std::max(width, m_instructionFormWidth));
}

void EnterPasswordDialog::updateShowPassword()
{
    const bool show = m_ui->showPasswordCheckBox->isChecked();
    const bool noPassword = m_ui->noPwCheckBox->isChecked();
    m_ui->password1LineEdit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    m_ui->password1LineEdit->setEnabled(!noPassword);
    // A readable password needs no repetition; confirm skips the comparison in the same case.
    m_ui->password2LineEdit->setEnabled(!show && !noPassword);
}

void EnterPasswordDialog::confirm()
{
    // Returns before the fields are read, so nothing typed there is checked. The box counts only
    // while it is offered.
    if (!m_ui->noPwCheckBox->isHidden() && m_ui->noPwCheckBox->isChecked()) {
        m_password.clear();
        done(QDialog::Accepted);
        return;
    }
    const QString userName = m_ui->userNameLineEdit->text();
    const QString password = m_ui->password1LineEdit->text();
    const QString repetition = m_ui->password2LineEdit->text();
    // QT_TR_NOOP only marks the text for translation; tr looks it up when the message is shown.
    const char *message = nullptr;
    if (!m_ui->userNameLineEdit->isHidden() && userName.isEmpty()) {
        message = QT_TR_NOOP("You didn't enter a user name.");
    } else if (password.isEmpty()) {
        message = QT_TR_NOOP("You didn't enter a password.");
    } else if (m_ui->password2LineEdit->isHidden() || password == repetition ||
               m_ui->showPasswordCheckBox->isChecked()) {
        m_userName = m_ui->userNameLineEdit->isHidden() ? QString() : userName;
        m_password = password;
        done(QDialog::Accepted);
        return;
    } else if (!repetition.isEmpty()) {
        message = QT_TR_NOOP("You mistyped the password.");
    } else {
        message = QT_TR_NOOP("You have to enter the new password twice to ensure you enterd it correct.");
    }
    // The grab would keep the keyboard from the message box.
    releaseGrab();
    // Opening and closing the message box moves the focus. While this is set, the event filter
    // does not take the grab back; grabForFocus restores it afterwards.
    m_grabSuspended = true;
    QMessageBox::warning(this, windowTitle(), tr(message), QMessageBox::Ok, QMessageBox::NoButton);
    m_grabSuspended = false;
    grabForFocus();
}

void EnterPasswordDialog::abort()
{
    if (!m_password.isEmpty()) {
        m_password.clear();
    }
    done(QDialog::Rejected);
}

// Covers the user name field as well: all three line edits take part in the grab and the Caps Lock
// tracking.
bool EnterPasswordDialog::isPasswordLineEdit(const QObject *object) const
{
    return object == m_ui->userNameLineEdit || object == m_ui->password1LineEdit || object == m_ui->password2LineEdit;
}

bool EnterPasswordDialog::event(QEvent *event)
{
    // Caps Lock itself was counted by the event filter, which sees every key press the dialog gets.
    if (event->type() == QEvent::KeyPress) {
        updateCapslockWarning();
    }
    return QDialog::event(event);
}

// Only observes: it returns false throughout, so each event still reaches its target.
bool EnterPasswordDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer is compared, not followed. Forgetting it at any other event keeps a later key
    // press at the same address from being taken for this one.
    if (event != m_keyPressSeenAtLineEdit) {
        m_keyPressSeenAtLineEdit = nullptr;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (isPasswordLineEdit(watched) && !m_grabSuspended && isVisible()) {
            releaseKeyboard();
            static_cast<QWidget *>(watched)->grabKeyboard();
        }
        break;
    case QEvent::FocusOut:
        if (isPasswordLineEdit(watched)) {
            static_cast<QWidget *>(watched)->releaseKeyboard();
            // Between fields the dialog itself holds the keyboard, but not once it is closed or
            // while its message box is up.
            if (!m_grabSuspended && isVisible()) {
                grabKeyboard();
            }
        }
        break;
    case QEvent::KeyPress:
        // A key the line edit does not take travels on to its parents, the dialog among them.
        if (watched == this && event == m_keyPressSeenAtLineEdit) {
            m_keyPressSeenAtLineEdit = nullptr;
            break;
        }
        if (isPasswordLineEdit(watched)) {
            m_keyPressSeenAtLineEdit = event;
        }
        trackCapslock(*static_cast<QKeyEvent *>(event));
        updateCapslockWarning();
        break;
    default:
        break;
    }
    return false;
}

// The Caps Lock key flips the stored state; a letter then corrects it, because its case and Shift
// together reveal the lock. "A" without Shift or "a" with Shift means on, the other two mean off.
// Digits and signs leave the state alone.
void EnterPasswordDialog::trackCapslock(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_CapsLock) {
        m_capslock = !m_capslock;
        return;
    }
    const QString text = event.text();
    if (text.isEmpty()) {
        return;
    }
    const QChar unit = text.front();
    const char16_t code = unit.unicode();
    if (event.modifiers() & Qt::ShiftModifier) {
        if (isAsciiSmall(code)) {
            m_capslock = true;
        } else if (code >= 128 && unit.isLetter()) {
            m_capslock = unit.category() == QChar::Letter_Lowercase;
        } else if (isAsciiCapital(code)) {
            m_capslock = false;
        }
    } else {
        if (isAsciiCapital(code)) {
            m_capslock = true;
        } else if (code >= 128 && unit.isLetter()) {
            m_capslock = unit.category() == QChar::Letter_Uppercase;
        } else if (isAsciiSmall(code)) {
            m_capslock = false;
        }
    }
}

void EnterPasswordDialog::updateCapslockWarning()
{
    m_ui->capslockWarningWidget->setVisible(m_capslock);
}

void EnterPasswordDialog::grabForFocus()
{
    if (!isVisible()) {
        return;
    }
    QWidget *const focus = focusWidget();
    // focusWidget also names the child that would get the focus in an inactive window, hence the
    // hasFocus test.
    if (focus && isPasswordLineEdit(focus) && focus->hasFocus()) {
        focus->grabKeyboard();
    } else {
        grabKeyboard();
    }
}

void EnterPasswordDialog::releaseGrab()
{
    QWidget *const grabber = QWidget::keyboardGrabber();
    // A grab held by a widget outside this dialog is left alone.
    if (grabber && (grabber == this || isAncestorOf(grabber))) {
        grabber->releaseKeyboard();
    }
}

} // namespace Feldspar
