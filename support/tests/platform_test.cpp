/*
 * Tests echo suppression and file replacement against real kernel objects. The echo tests put a
 * pseudo-terminal in the place of standard input, type on its master side where they need input,
 * and read the echo flag through the slave side. Two of them run in the test process and put its
 * input and signal handlers back afterwards. The third forks, and learns the child's state through
 * a pipe, waitpid and the terminal both processes share. The last test replaces a file through the
 * link of an open descriptor.
 */
#include "support/platform/platform.h"

#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal in the place of standard input while it lives; the test types on its master side.
class TerminalInput
{
public:
    TerminalInput()
    {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        ::dup2(m_slave, STDIN_FILENO);
    }
    ~TerminalInput()
    {
        ::dup2(m_savedInput, STDIN_FILENO);
        ::close(m_savedInput);
        ::close(m_slave);
        ::close(m_master);
    }
    TerminalInput(const TerminalInput &) = delete;
    TerminalInput &operator=(const TerminalInput &) = delete;

    void type(const std::string &text) const
    {
        // A failed ASSERT leaves only this function, which must return void for it; the calling
        // test goes on.
        ASSERT_EQ(::write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits until the terminal holds this many bytes of complete lines for standard input to read.
    bool waitForInput(int bytes) const
    {
        // 1000 tries with 10 ms between them limit the wait to about ten seconds, so lost input
        // fails the test instead of hanging it.
        for (int attempt = 0; attempt != 1000; ++attempt) {
            int queued = 0;
            if (::ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 && queued >= bytes) {
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    // Reads only while bytes are reported as queued, so it returns on an empty queue instead of
    // blocking. The loop is needed because a terminal in line mode hands out at most one line per
    // read.
    std::string readQueuedInput() const
    {
        std::string all;
        int queued = 0;
        while (::ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 && queued > 0) {
            std::string chunk(static_cast<std::size_t>(queued), '\0');
            const auto length = ::read(STDIN_FILENO, chunk.data(), chunk.size());
            if (length <= 0) {
                break;
            }
            all.append(chunk, 0, static_cast<std::size_t>(length));
        }
        return all;
    }

    // A failing tcgetattr counts as echo off.
    bool echoIsOn() const
    {
        termios state{};
        return ::tcgetattr(m_slave, &state) == 0 && (state.c_lflag & ECHO);
    }

private:
    // Taken before the constructor's body runs, while descriptor 0 is still the original input;
    // the destructor puts it back.
    int m_savedInput = ::dup(STDIN_FILENO);
    int m_master = -1;
    int m_slave = -1;
};

TEST(EchoSuppressorTest, KeepsInputTypedBeforeAndWhileTheEchoIsOff)
{
    const TerminalInput terminal;
    terminal.type("ahead\n");
    // The first line must be queued before the echo goes off, or it would not count as typed
    // ahead.
    ASSERT_TRUE(terminal.waitForInput(6));
    {
        const Basalt::Platform::EchoSuppressor echoOff;
        ASSERT_TRUE(echoOff.active());
        EXPECT_FALSE(terminal.echoIsOn());
        terminal.type("hidden\n");
        // 6 bytes of "ahead\n" and 7 of "hidden\n" make 13. Nothing was read in between, so the
        // count is reached only if switching the echo off kept the first line.
        ASSERT_TRUE(terminal.waitForInput(13));
    }
    EXPECT_TRUE(terminal.echoIsOn());
    EXPECT_EQ(terminal.readQueuedInput(), "ahead\nhidden\n");
}

sighandler_t currentHandler(int signalNumber)
{
    // With no new action given, sigaction only reports the current one.
    struct sigaction action
    {};
    ::sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

TEST(EchoSuppressorTest, LeavesIgnoredSignalsIgnored)
{
    const TerminalInput terminal;
    // The two signals start from opposite states: the ignored one must stay ignored, the default
    // one must get a handler while the suppressor lives. The old handlers are kept, since they
    // belong to the whole process.
    const auto previousHangup = ::signal(SIGHUP, SIG_IGN);
    const auto previousTerminate = ::signal(SIGTERM, SIG_DFL);
    {
        const Basalt::Platform::EchoSuppressor echoOff;
        ASSERT_TRUE(echoOff.active());
        EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
        EXPECT_NE(currentHandler(SIGTERM), SIG_DFL) << "a signal ending the process restores the echo";
    }
    EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
    ::signal(SIGHUP, previousHangup);
    ::signal(SIGTERM, previousTerminate);
}

bool echoIsOnAt(int terminal)
{
    termios state{};
    return ::tcgetattr(terminal, &state) == 0 && (state.c_lflag & ECHO);
}

bool waitForEcho(int terminal, bool on)
{
    // Polls for about five seconds, because kill returns before the continued child has switched
    // the echo off again.
    for (int attempt = 0; attempt != 500; ++attempt) {
        if (echoIsOnAt(terminal) == on) {
            return true;
        }
        ::usleep(10000);
    }
    return false;
}

// Ctrl-Z must hand the user an echoing terminal, fg must hide the input again, and Ctrl-\ must not
// leave the terminal silent. Runs in a child, since the signals stop and end the process.
TEST(EchoSuppressorTest, StopContinueAndQuitRestoreTheEcho)
{
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0); // a stop signal to an orphaned process group would be discarded
        // SIGQUIT dumps core by default; a limit of zero keeps the test from leaving a core file.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::dup2(slave, STDIN_FILENO);
        const Basalt::Platform::EchoSuppressor echoOff;
        // The byte's arrival tells the parent that the suppressor is constructed, so no signal is
        // sent too early; its value tells whether it is active.
        const char byte = echoOff.active() ? '1' : '0';
        if (::write(ready[1], &byte, 1) != 1) {
            ::_exit(2);
        }
        // pause returns after each handled signal, so the loop keeps the child waiting and out of
        // the parent's half of the test.
        for (;;) {
            ::pause();
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');
    EXPECT_FALSE(echoIsOnAt(slave));

    ::kill(child, SIGTSTP);
    int status = 0;
    // WUNTRACED makes waitpid report a stopped child too. Once it returns the child no longer
    // runs, so a single look at the echo is enough.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    EXPECT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(echoIsOnAt(slave)) << "stopped with echo off";

    ::kill(child, SIGCONT);
    EXPECT_TRUE(waitForEcho(slave, false)) << "echo not off again after continuing";

    ::kill(child, SIGQUIT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must die of SIGQUIT itself; a handler that restored the echo and then exited
    // normally would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGQUIT);
    EXPECT_TRUE(echoIsOnAt(slave)) << "quit with echo off";
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(master);
    ::close(slave);
}

TEST(ReplaceFileAtomicallyTest, FollowsALinkLongerThanItsReportedSize)
{
    // The kernel reports 64 bytes as the size of every /proc/self/fd link, whatever its target.
    const Testing::TemporaryDirectory directory;
    // The long name makes the link's target longer than the 64 bytes reported for it, so a buffer
    // of the reported size would cut it off.
    const auto path = directory.file(std::string(100, 's'));
    Testing::writeFile(path, "old");
    std::error_code error;
    const int descriptor = Basalt::Platform::openFile(path, {.read = true}, error);
    ASSERT_GE(descriptor, 0) << error.message();
    // The descriptor stays open until the replacement is done, because its link under /proc exists
    // only that long.
    Basalt::Platform::replaceFile("/proc/self/fd/" + std::to_string(descriptor), "new", false);
    Basalt::Platform::closeFile(descriptor);
    EXPECT_EQ(Testing::readFile(path), "new");
}

} // namespace
