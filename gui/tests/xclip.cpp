/*
 * Reads the clipboard through the external xclip program, as another application would see it. A
 * result whose finished flag is unset means that xclip did not start or did not end in time.
 */
#include "gui/tests/xclip.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace Testing {

XclipResult readClipboardWithXclip(const QStringList &extraArgs)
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
    // Waits in short steps that process events, because this process may own the clipboard and
    // must then answer xclip's request itself.
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QTest::qWait(10);
    }
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        // Reaps the killed process before the QProcess is destroyed.
        xclip.waitForFinished();
        return result;
    }
    result.finished = true;
    result.exitCode = xclip.exitCode();
    result.output = xclip.readAllStandardOutput();
    return result;
}

QByteArrayList clipboardTargets()
{
    const XclipResult result = readClipboardWithXclip({QStringLiteral("-t"), QStringLiteral("TARGETS")});
    return result.finished && result.exitCode == 0 ? result.output.split('\n') : QByteArrayList();
}

} // namespace Testing
