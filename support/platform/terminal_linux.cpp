#include "support/platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace Basalt::Platform {

bool stdinIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stdoutIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

TerminalDimensions terminalDimensions()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return {size.ws_row, size.ws_col};
}

void clearTerminal()
{
    if (!stdoutIsTerminal()) {
        return;
    }
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
    std::fflush(stdout);
}

namespace {

// Signal handlers may only touch plain static state.
termios savedTerminalState{};
termios silentTerminalState{};
volatile std::sig_atomic_t terminalStateSaved = 0;
// SIGTSTP stops the process (Ctrl-Z): the shell the user returns to must echo, and the hidden read
// must be hidden again once the process continues.
constexpr int restoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousActions[std::size(restoringSignals)];

void stopWithTerminalRestored()
{
    struct sigaction stopping = {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    struct sigaction ours = {};
    ::sigaction(SIGTSTP, &stopping, &ours);
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGTSTP);
    // The handler runs with SIGTSTP blocked; the stop must happen now, not after it returns.
    ::sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (terminalStateSaved) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &silentTerminalState);
    }
}

void restoreTerminalAndReraise(int signalNumber)
{
    const int savedErrno = errno;
    if (terminalStateSaved) {
        ::tcsetattr(STDIN_FILENO, signalNumber == SIGTSTP ? TCSANOW : TCSAFLUSH, &savedTerminalState);
    }
    if (signalNumber == SIGTSTP) {
        stopWithTerminalRestored();
        errno = savedErrno;
        return;
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

EchoSuppressor::EchoSuppressor()
{
    if (!stdinIsTerminal() || ::tcgetattr(STDIN_FILENO, &savedTerminalState) != 0) {
        return;
    }
    terminalStateSaved = 1;
    struct sigaction action = {};
    action.sa_handler = restoreTerminalAndReraise;
    action.sa_flags = SA_RESTART; // a read stopped by Ctrl-Z goes on after fg
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i != std::size(restoringSignals); ++i) {
        ::sigaction(restoringSignals[i], nullptr, &previousActions[i]);
        // A signal ignored since the start (nohup, a background job) must not end the process now.
        if ((previousActions[i].sa_flags & SA_SIGINFO) || previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(restoringSignals[i], &action, nullptr);
        }
    }
    silentTerminalState = savedTerminalState;
    silentTerminalState.c_lflag &= static_cast<tcflag_t>(~ECHO);
    silentTerminalState.c_lflag |= ECHONL; // the user still sees the line end
    // Not TCSAFLUSH: input typed ahead of the prompt belongs to the answer.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &silentTerminalState);
    m_active = true;
}

EchoSuppressor::~EchoSuppressor()
{
    if (!m_active) {
        return;
    }
    // Input typed ahead of the next prompt is kept; what was written under the silent state goes out first.
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTerminalState);
    terminalStateSaved = 0;
    for (std::size_t i = 0; i != std::size(restoringSignals); ++i) {
        ::sigaction(restoringSignals[i], &previousActions[i], nullptr);
    }
}

} // namespace Basalt::Platform
