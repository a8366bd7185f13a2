// The keeper's copies seen from another X client: xclip, reading the clipboard selection as any other
// program would.

#include "gui/clipboardkeeper.h"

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

struct XclipResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs xclip on the clipboard selection while this process keeps serving its own selection requests.
XclipResult readWithXclip(const QStringList &extraArgs)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} +
                                             extraArgs + QStringList{QStringLiteral("-o")});
    XclipResult result;
    if (!xclip.waitForStarted(5000)) {
        return result;
    }
    QElapsedTimer clock;
    clock.start();
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QTest::qWait(10);
    }
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished();
        return result;
    }
    result.finished = true;
    result.exitCode = xclip.exitCode();
    result.output = xclip.readAllStandardOutput();
    return result;
}

QByteArrayList targets()
{
    const XclipResult result = readWithXclip({QStringLiteral("-t"), QStringLiteral("TARGETS")});
    return result.finished && result.exitCode == 0 ? result.output.split('\n') : QByteArrayList();
}

using XvfbClipboardKeeper = Testing::XvfbTest;

TEST_F(XvfbClipboardKeeper, ASecretReachesOtherClientsWithTheHintAndLeavesAfterItsTime)
{
    ClipboardKeeper &keeper = ClipboardKeeper::instance();
    keeper.setSecretLifetime(1500ms);
    keeper.copy(QStringLiteral("s3cr\u00e9t"), ClipboardContent::Secret);

    const QByteArrayList offered = targets();
    EXPECT_TRUE(offered.contains(QByteArrayLiteral("x-kde-passwordManagerHint"))) << offered.join(' ').toStdString();
    EXPECT_TRUE(offered.contains(QByteArrayLiteral("UTF8_STRING"))) << offered.join(' ').toStdString();

    XclipResult text = readWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    ASSERT_TRUE(text.finished);
    EXPECT_EQ(QString::fromUtf8(text.output), QStringLiteral("s3cr\u00e9t"));
    XclipResult hint = readWithXclip({QStringLiteral("-t"), QStringLiteral("x-kde-passwordManagerHint")});
    EXPECT_EQ(hint.output, QByteArrayLiteral("secret"));

    QTest::qWait(2000);
    text = readWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    ASSERT_TRUE(text.finished);
    EXPECT_TRUE(text.output.isEmpty()) << text.output.toStdString();
    EXPECT_FALSE(targets().contains(QByteArrayLiteral("x-kde-passwordManagerHint")));
}

TEST_F(XvfbClipboardKeeper, NewerTextOfAnotherClientStays)
{
    ClipboardKeeper &keeper = ClipboardKeeper::instance();
    keeper.setSecretLifetime(1500ms);
    keeper.copy(QStringLiteral("secret"), ClipboardContent::Secret);

    // xclip -quiet stays in the foreground and serves its text until it is ended or loses the selection.
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("newer text");
    owner.closeWriteChannel();
    QElapsedTimer clock;
    clock.start();
    while (keeper.holdsOurCopy() && clock.elapsed() < 5000) {
        QTest::qWait(20);
    }
    EXPECT_FALSE(keeper.holdsOurCopy());

    QTest::qWait(2000);
    const XclipResult text = readWithXclip({});
    EXPECT_EQ(text.output, QByteArrayLiteral("newer text"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("newer text"));

    owner.kill();
    owner.waitForFinished();
}

} // namespace
