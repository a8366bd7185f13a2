#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QString>

#include <chrono>

class QMimeData;

namespace QtGui {

// Whether a copied text holds a password value.
enum class ClipboardContent
{
    Plain,
    Secret
};

// Puts the program's copies on the system clipboard and takes them off again: after a chosen time,
// and when the program ends while a clearing is still due. A clearing only ever removes our own copy;
// text that another program (or another copy) has put on the clipboard since stays. One keeper serves
// the whole application, so a later copy from any window supersedes the clearing of an earlier one.
class ClipboardKeeper : public QObject
{
    Q_OBJECT

public:
    // How long a copy holding a password stays on the clipboard when the caller asks for no time.
    static constexpr std::chrono::milliseconds defaultSecretLifetime{5000};
    // The MIME type that tells clipboard managers not to keep a copy in their history.
    static constexpr const char *passwordManagerHintFormat = "x-kde-passwordManagerHint";

    // The application's keeper, created on first use as a child of the application object.
    static ClipboardKeeper &instance();

    // Puts text on the clipboard (clipboard mode). A secret carries the password-manager hint and is
    // cleared after lifetime, or after secretLifetime() when lifetime is not positive. A plain copy is
    // cleared after lifetime when that is positive and otherwise stays. Any clearing still due for an
    // earlier copy is cancelled: that copy is no longer on the clipboard.
    void copy(const QString &text, ClipboardContent content,
              std::chrono::milliseconds lifetime = std::chrono::milliseconds::zero());

    // Whether the clipboard still holds the last copy made through the keeper.
    bool holdsOurCopy() const;
    // Whether a clearing is due.
    bool isClearingDue() const { return clearTimer.isActive(); }

    // Empties the clipboard when it still holds our copy; cancels a due clearing either way.
    void clearOurCopy();

    std::chrono::milliseconds secretLifetime() const { return currentSecretLifetime; }
    // Lets tests wait less than the default five seconds.
    void setSecretLifetime(std::chrono::milliseconds lifetime) { currentSecretLifetime = lifetime; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    explicit ClipboardKeeper(QObject *parent);
    void forgetCopyWhenReplaced();
    void clearAtExit();

    // Only compared, never dereferenced: the clipboard owns the data and may delete it at any time.
    const QMimeData *ourData = nullptr;
    QString ourText;
    QBasicTimer clearTimer;
    std::chrono::milliseconds currentSecretLifetime = defaultSecretLifetime;
};

} // namespace QtGui
