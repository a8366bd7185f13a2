/*
 * Runs the interactive shell on a pseudo-terminal and checks that the echo is off while it reads a
 * secret and on again afterwards, whether the read ends normally, by end of input or by a signal.
 * TerminalShell forks the shell, plays the user on the master side and inspects the terminal
 * through the slave side. The tests wait for a prompt, look at the echo and then type the answer.
 * That order matters: the prompt is the sign that the shell has already switched the echo, so
 * looking earlier would race with it.
 */
#include "app/tests/shellsession.h"

#include "storefile/tree/accountentry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The shell on a pseudo-terminal, so that it switches the terminal echo as it does for a user. The test
// keeps the terminal's slave side open, so it can look at the terminal state after the shell ended.
class TerminalShell
{
public:
    TerminalShell(const std::string &directory, const std::vector<std::string> &words)
    {
        // Throwing here leaves nothing to clean up: no child exists yet, and the destructor does
        // not run for an object whose constructor threw.
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        m_child = ::fork();
        // The child calls setsid first because only a session leader can take the slave as its
        // controlling terminal. The slave then becomes standard input, output and error before the
        // original descriptors are closed.
        if (m_child == 0) {
            ::setsid();
            ::ioctl(m_slave, TIOCSCTTY, 0);
            ::dup2(m_slave, STDIN_FILENO);
            ::dup2(m_slave, STDOUT_FILENO);
            ::dup2(m_slave, STDERR_FILENO);
            ::close(m_master);
            ::close(m_slave);
            ::setenv("ENABLE_ESCAPE_CODES", "0", 1);
            // _exit instead of exit, so that the forked copy of the test program does not run its
            // exit handlers or flush output buffers inherited from the parent.
            if (::chdir(directory.c_str()) != 0) {
                ::_exit(126);
            }
            // execv takes non-const pointers but does not change the strings. The vector only
            // borrows them from words, which stays alive until the exec.
            std::vector<char *> argv{const_cast<char *>(CASKET_EXECUTABLE), const_cast<char *>("interactive-cli")};
            for (const auto &word : words) {
                argv.push_back(const_cast<char *>(word.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(CASKET_EXECUTABLE, argv.data());
            ::_exit(127);
        }
    }
    ~TerminalShell()
    {
        // waitForExit sets m_child to -1, so a test that has already waited does not signal a
        // process id that the system may have given to another process.
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            waitForExit();
        }
        ::close(m_master);
        ::close(m_slave);
    }
    // A copy would close the same descriptors and kill the same child a second time.
    TerminalShell(const TerminalShell &) = delete;
    TerminalShell &operator=(const TerminalShell &) = delete;

    // Collects output until it holds text (after what earlier waits consumed); false when it does not
    // arrive, so that a shell stuck on a read fails the test instead of hanging it.
    bool waitFor(const std::string &text)
    {
        // One deadline covers the whole call, so output that keeps trickling in without the text
        // cannot extend the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            // The search covers everything not yet consumed, so text split over several reads is
            // still found. If "enter passphrase: " is found at 0, m_consumed becomes 18 and a
            // later wait for the same prompt needs a new one.
            const auto found = m_output.find(text, m_consumed);
            if (found != std::string::npos) {
                m_consumed = found + text.size();
                return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd descriptor{m_master, POLLIN, 0};
            const int ready = ::poll(&descriptor, 1, static_cast<int>(left.count()));
            // An interrupted poll is no failure; the loop goes round again with the time that is
            // left.
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (ready > 0) {
                char buffer[512];
                const auto count = ::read(m_master, buffer, sizeof(buffer));
                // Because the test holds the slave open, the end of the shell does not end the
                // reads here; a missing text then shows up as the timeout.
                if (count <= 0) {
                    return false;
                }
                m_output.append(buffer, static_cast<std::size_t>(count));
            }
        }
    }

    // Bytes written to the master reach the shell like keystrokes, and the terminal echoes them
    // into the output if the echo is on. A failed assertion leaves just this method, not the
    // calling test.
    void type(const std::string &text) { ASSERT_EQ(::write(m_master, text.data(), text.size()), ssize_t(text.size())); }

    bool echoIsOn() const
    {
        termios state{};
        ::tcgetattr(m_slave, &state);
        return state.c_lflag & ECHO;
    }

    // The raw wait status.
    int waitForExit()
    {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        // Marks the child as reaped; child() returns -1 from here on.
        m_child = -1;
        return status;
    }

    pid_t child() const { return m_child; }
    const std::string &output() const { return m_output; }

private:
    int m_master = -1;
    int m_slave = -1;
    pid_t m_child = -1;
    // Keeps consumed text too, so that a test can search the whole session at its end.
    std::string m_output;
    std::size_t m_consumed = 0;
};

TEST(ShellEcho, HiddenReadsSwitchTheEchoOffAndBackOn)
{
    const Testing::TemporaryDirectory directory;
    ShellTesting::writeStore(directory.file("store.cskpr"), "opensesame",
                             [](Io::NodeEntry &root) { new Io::AccountEntry("Mail", &root); });
    TerminalShell shell(directory.path().string(), {"store.cskpr"});
    ASSERT_TRUE(shell.waitFor("enter passphrase: "));
    EXPECT_FALSE(shell.echoIsOn());
    shell.type("opensesame\n");
    ASSERT_TRUE(shell.waitFor("opened"));
    EXPECT_TRUE(shell.echoIsOn());

    shell.type("chpassphrase\n");
    ASSERT_TRUE(shell.waitFor("enter new passphrase: "));
    EXPECT_FALSE(shell.echoIsOn());
    shell.type("newphrase\n");
    ASSERT_TRUE(shell.waitFor("confirm new passphrase: "));
    // The echo must stay off across both reads, not just the first.
    EXPECT_FALSE(shell.echoIsOn());
    shell.type("newphrase\n");
    ASSERT_TRUE(shell.waitFor("passphrase changed"));
    EXPECT_TRUE(shell.echoIsOn());

    // Both lines are sent at once; the second waits in the terminal's input until the shell has
    // dealt with the first.
    shell.type("cd Mail\nsetfieldpw pin\n");
    ASSERT_TRUE(shell.waitFor("enter new value: "));
    EXPECT_FALSE(shell.echoIsOn());
    shell.type("4711\n");
    ASSERT_TRUE(shell.waitFor("repeat: "));
    EXPECT_FALSE(shell.echoIsOn());
    shell.type("4711\n");
    ASSERT_TRUE(shell.waitFor("new field with value inserted"));
    EXPECT_TRUE(shell.echoIsOn());

    shell.type("q!\n");
    const int status = shell.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(shell.echoIsOn());
    // Only what waitFor has read is searched. Each secret was followed by a wait for later output,
    // so an echo of it would already be in there.
    for (const char *secret : {"opensesame", "newphrase", "4711"}) {
        EXPECT_EQ(shell.output().find(secret), std::string::npos) << secret << " was echoed";
    }
}

TEST(ShellEcho, EndOfInputAtAHiddenReadStillEndsThePromptLine)
{
    const Testing::TemporaryDirectory directory;
    ShellTesting::writeStore(directory.file("store.cskpr"), "opensesame");
    TerminalShell shell(directory.path().string(), {"store.cskpr"});
    ASSERT_TRUE(shell.waitFor("enter passphrase: "));
    // Ctrl-D: the terminal shows no line end of its own.
    shell.type("\x04");
    // Nothing is typed at this prompt: the shell is expected to end by itself, with status 0.
    ASSERT_TRUE(shell.waitFor("Retry opening? [Y/n] "));
    const int status = shell.waitForExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The terminal turns each line feed into "\r\n". The one right after the prompt has to come
    // from the shell.
    EXPECT_NE(shell.output().find("enter passphrase: \r\nyou did not enter a passphrase\r\n"), std::string::npos)
        << shell.output();
    EXPECT_TRUE(shell.echoIsOn());
}

class ShellEchoSignal : public testing::TestWithParam<int>
{};

// Runs once for each signal, sent while the hidden read is waiting.
TEST_P(ShellEchoSignal, EndingTheShellDuringAPassphraseReadRestoresTheEcho)
{
    const Testing::TemporaryDirectory directory;
    ShellTesting::writeStore(directory.file("store.cskpr"), "opensesame");
    TerminalShell shell(directory.path().string(), {"store.cskpr"});
    ASSERT_TRUE(shell.waitFor("enter passphrase: "));
    EXPECT_FALSE(shell.echoIsOn());
    ::kill(shell.child(), GetParam());
    const int status = shell.waitForExit();
    // The shell must die of the signal itself; one that restored the echo and then exited with a
    // code would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    EXPECT_TRUE(shell.echoIsOn());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ShellEchoSignal, testing::Values(SIGINT, SIGTERM, SIGHUP), [](const testing::TestParamInfo<int> &info) {
        // GoogleTest needs a distinct name for each value. Whatever is neither SIGINT nor SIGTERM
        // becomes "HangUp", so a further signal needs its own branch.
        return std::string(info.param == SIGINT ? "Interrupt" : info.param == SIGTERM ? "Terminate" : "HangUp");
    });

} // namespace
