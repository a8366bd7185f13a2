#pragma once

#include <QDialog>

#include <memory>

namespace Feldspar {

namespace Ui {
class EnterPasswordDialog;
}

// Asks for a password: optionally a user name first, optionally the password twice, and, unless a
// password is required, the choice of none at all. Warns while Caps Lock is on. Run it with exec()
// and read password() (and userName()) afterwards.
class EnterPasswordDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName)
    Q_PROPERTY(QString password READ password)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(bool promtForUserName READ promptForUserName WRITE setPromptForUserName)
    Q_PROPERTY(bool isVerificationRequired READ isVerificationRequired WRITE setVerificationRequired)
    Q_PROPERTY(bool isPasswordRequired READ isPasswordRequired WRITE setPasswordRequired)
    Q_PROPERTY(QString instruction READ instruction WRITE setInstruction)
    Q_PROPERTY(bool isCapslockPressed READ readCapslockState)

public:
    explicit EnterPasswordDialog(QWidget *parent = nullptr);
    ~EnterPasswordDialog() override;

    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    QString description() const;
    void setDescription(const QString &description);
    bool promptForUserName() const;
    void setPromptForUserName(bool prompt);
    bool isVerificationRequired() const;
    void setVerificationRequired(bool required);
    bool isPasswordRequired() const;
    void setPasswordRequired(bool required);
    const QString &instruction() const { return m_instruction; }
    void setInstruction(const QString &instruction);
    // Asks the system afresh, unlike the warning, which follows the key presses.
    static bool readCapslockState();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void updateShowPassword();
    void confirm();
    void abort();

private:
    bool isPasswordLineEdit(const QObject *object) const;
    void updateInstruction();
    void fitInstruction();
    void updateCapslockWarning();
    // Follows a key press that may switch Caps Lock or show its state through a letter.
    void trackCapslock(const QKeyEvent &event);
    // The keyboard grab belongs to the focused line edit, else the dialog, while the dialog is open
    // and no message box of its own is shown.
    void grabForFocus();
    void releaseGrab();

    std::unique_ptr<Ui::EnterPasswordDialog> m_ui;
    QString m_userName;
    QString m_password;
    QString m_instruction;
    // The widest instruction the form allows; fitInstruction widens the label beyond it for a long one.
    int m_instructionFormWidth = 0;
    bool m_capslock = false;
    bool m_grabSuspended = false;
    // A key press seen at a line edit, so it is not counted again when it travels on to the dialog.
    const QEvent *m_keyPressSeenAtLineEdit = nullptr;
};

} // namespace Feldspar
