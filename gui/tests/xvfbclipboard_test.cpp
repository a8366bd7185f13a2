// The keeper's copies seen from another X client: xclip, reading the clipboard selection as any other
// program would.

#include "gui/clipboardkeeper.h"

#include "gui/tests/secretlifetime.h"
#include "gui/tests/xclip.h"
#include "testing/gui/realinput.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using QtGui::ClipboardContent;
using QtGui::ClipboardKeeper;
using Testing::clipboardTargets;
using Testing::readClipboardWithXclip;
using Testing::XclipResult;

using XvfbClipboardKeeper = Testing::XvfbTest;

TEST_F(XvfbClipboardKeeper, ASecretReachesOtherClientsWithTheHintAndLeavesAfterItsTime)
{
    ClipboardKeeper &keeper = ClipboardKeeper::instance();
    // Shortened to 1.5 seconds, so that the 2-second wait further down outlasts it.
    const GuiTesting::ScopedSecretLifetime secretLifetime(1500ms);
    keeper.copy(QStringLiteral("s3cr\u00e9t"), ClipboardContent::Secret);

    // The offered targets are read while the secret is still held. The same query after the wait
    // must no longer list the hint.
    const QByteArrayList offered = clipboardTargets();
    EXPECT_TRUE(offered.contains(QByteArrayLiteral("x-kde-passwordManagerHint"))) << offered.join(' ').toStdString();
    EXPECT_TRUE(offered.contains(QByteArrayLiteral("UTF8_STRING"))) << offered.join(' ').toStdString();

    // Asks for the UTF-8 form by name, because the text has a character outside ASCII. The raw
    // bytes are decoded before they are compared.
    XclipResult text = readClipboardWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    ASSERT_TRUE(text.finished);
    EXPECT_EQ(QString::fromUtf8(text.output), QStringLiteral("s3cr\u00e9t"));
    XclipResult hint = readClipboardWithXclip({QStringLiteral("-t"), QStringLiteral("x-kde-passwordManagerHint")});
    EXPECT_EQ(hint.output, QByteArrayLiteral("secret"));

    // qWait() keeps the event loop running, which timers and selection requests in this process
    // depend on. A plain sleep would block both.
    QTest::qWait(2000);
    text = readClipboardWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    // Needed before the check for emptiness: an xclip that never finished could also leave the
    // output empty.
    ASSERT_TRUE(text.finished);
    EXPECT_TRUE(text.output.isEmpty()) << text.output.toStdString();
    EXPECT_FALSE(clipboardTargets().contains(QByteArrayLiteral("x-kde-passwordManagerHint")));
}

TEST_F(XvfbClipboardKeeper, NewerTextOfAnotherClientStays)
{
    ClipboardKeeper &keeper = ClipboardKeeper::instance();
    const GuiTesting::ScopedSecretLifetime secretLifetime(1500ms);
    keeper.copy(QStringLiteral("secret"), ClipboardContent::Secret);

    // xclip -quiet stays in the foreground and serves its text until it is ended or loses the selection.
    QProcess owner;
    // With -i, xclip takes the text for the clipboard from its standard input.
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("newer text");
    // Closing the channel gives xclip the end of its input. It reads up to there before it takes
    // over the selection.
    owner.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    // The change of owner reaches this process as an event some time after xclip has its text, so
    // it is polled in steps of 20 ms for up to 5 seconds.
    while (keeper.holdsOurCopy() && clock.elapsed() < 5000) {
        QTest::qWait(20);
    }
    EXPECT_FALSE(keeper.holdsOurCopy());

    // Waits past the 1.5 seconds of the secret. If its expiry cleared the clipboard regardless of
    // the owner, the newer text would be gone afterwards.
    QTest::qWait(2000);
    const XclipResult text = readClipboardWithXclip({});
    EXPECT_EQ(text.output, QByteArrayLiteral("newer text"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("newer text"));

    // This xclip would go on serving the selection, so it is ended and waited for before its
    // QProcess is destroyed.
    owner.kill();
    owner.waitForFinished();
}

} // namespace
