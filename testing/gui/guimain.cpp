// The main of every GUI test binary: one QApplication per process on the offscreen platform (or the
// X server a real-window check runs on), with a configuration home of its own.

#include "testing/gui/applicationstate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *xvfbFlag = "--casket-xvfb";

// Runs this binary again, without the flag, on its own Xvfb server through the xvfb-check script.
[[noreturn]] void reexecUnderXvfb(int argc, char **argv)
{
    std::vector<char *> args;
    std::string script = CASKET_XVFB_CHECK;
    args.push_back(script.data());
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], xvfbFlag) != 0) {
            args.push_back(argv[i]);
        }
    }
    args.push_back(nullptr);
    execv(script.c_str(), args.data());
    std::perror(CASKET_XVFB_CHECK);
    std::_Exit(127);
}

// Fails a test that leaves the application state changed for the tests after it, and puts the state
// back so that they show their own faults only.
class ApplicationStateCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override { m_before = Testing::ApplicationState::current(); }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const QStringList differences = m_before.differencesTo(Testing::ApplicationState::current());
        if (!differences.isEmpty()) {
            ADD_FAILURE() << "the test left changed: " << differences.join(QStringLiteral("; ")).toStdString();
            m_before.restore();
        }
    }

private:
    Testing::ApplicationState m_before;
};

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], xvfbFlag) == 0) {
            reexecUnderXvfb(argc, argv);
        }
    }

    // Real-window checks come with QT_QPA_PLATFORM=xcb from xvfb-check; everything else is offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QPA_PLATFORMTHEME", "generic", 1);
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";

    // Settings written by the code under test must never reach the user's real configuration.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory: %s\n", qPrintable(scratch.errorString()));
        return 1;
    }
    const QByteArray config = QFile::encodeName(scratch.filePath(QStringLiteral("config")));
    const QByteArray runtime = QFile::encodeName(scratch.filePath(QStringLiteral("runtime")));
    if (!QDir().mkpath(QString::fromLocal8Bit(config)) || !QDir().mkpath(QString::fromLocal8Bit(runtime))) {
        std::fprintf(stderr, "cannot create the test's configuration directories\n");
        return 1;
    }
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_CONFIG_HOME", config.constData(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    // Run by hand offscreen, a binary leaves out the checks that need a real X server.
    if (offscreen && ::testing::GTEST_FLAG(filter) == "*") {
        ::testing::GTEST_FLAG(filter) = "-Xvfb*";
    }

    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    // Appended after gtest's printer, so told of a test's end before it: the failure shows with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationStateCheck);
    return RUN_ALL_TESTS();
}
