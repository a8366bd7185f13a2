#include "gui/clipboardkeeper.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

namespace QtGui {

namespace {

QPointer<ClipboardKeeper> &keeperInstance()
{
    static QPointer<ClipboardKeeper> keeper;
    return keeper;
}

int timerInterval(std::chrono::milliseconds lifetime)
{
    return static_cast<int>(
        std::min<std::chrono::milliseconds::rep>(lifetime.count(), std::numeric_limits<int>::max()));
}

} // namespace

ClipboardKeeper &ClipboardKeeper::instance()
{
    auto &keeper = keeperInstance();
    if (!keeper) {
        keeper = new ClipboardKeeper(QCoreApplication::instance());
    }
    return *keeper;
}

ClipboardKeeper::ClipboardKeeper(QObject *parent)
    : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ClipboardKeeper::forgetCopyWhenReplaced);
    // aboutToQuit only comes when an event loop was left through quit(); the post routine also covers
    // an application object that is destroyed without that, while the clipboard still exists.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ClipboardKeeper::clearAtExit);
    qAddPostRoutine([] {
        if (auto &keeper = keeperInstance()) {
            keeper->clearAtExit();
        }
    });
}

void ClipboardKeeper::copy(const QString &text, ClipboardContent content, std::chrono::milliseconds lifetime)
{
    clearTimer.stop();
    ourData = nullptr;
    ourText.clear();

    auto *const data = new QMimeData;
    data->setText(text);
    if (content == ClipboardContent::Secret) {
        data->setData(QString::fromLatin1(passwordManagerHintFormat), QByteArrayLiteral("secret"));
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    ourData = data;
    ourText = text;

    if (lifetime <= std::chrono::milliseconds::zero() && content == ClipboardContent::Secret) {
        lifetime = currentSecretLifetime;
    }
    if (lifetime > std::chrono::milliseconds::zero()) {
        clearTimer.start(timerInterval(lifetime), Qt::CoarseTimer, this);
    }
}

bool ClipboardKeeper::holdsOurCopy() const
{
    if (!ourData) {
        return false;
    }
    const QClipboard *const clipboard = QGuiApplication::clipboard();
    // On X11 the clipboard hands out our own data only while we own the selection; the text check
    // keeps a different copy that happens to reuse the address from counting as ours.
    return clipboard->mimeData(QClipboard::Clipboard) == ourData && clipboard->text(QClipboard::Clipboard) == ourText;
}

void ClipboardKeeper::clearOurCopy()
{
    clearTimer.stop();
    if (holdsOurCopy()) {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    }
    ourData = nullptr;
    ourText.clear();
}

void ClipboardKeeper::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == clearTimer.timerId()) {
        clearOurCopy();
        return;
    }
    QObject::timerEvent(event);
}

void ClipboardKeeper::forgetCopyWhenReplaced()
{
    if (ourData && QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard) != ourData) {
        clearTimer.stop();
        ourData = nullptr;
        ourText.clear();
    }
}

void ClipboardKeeper::clearAtExit()
{
    // A plain copy without a time limit is meant to outlive the program; everything else goes.
    if (clearTimer.isActive()) {
        clearOurCopy();
    }
}

} // namespace QtGui
