#include "support/platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

std::vector<std::string> processArguments()
{
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    if (!cmdline) {
        return {};
    }
    const std::string all{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < all.size()) {
        const auto end = all.find('\0', start);
        const auto stop = end == std::string::npos ? all.size() : end;
        words.emplace_back(all, start, stop - start);
        start = stop + 1;
    }
    return words;
}

int openFile(const std::string &path, FileOpenFlags flags)
{
    int mode = O_CLOEXEC;
    if (flags.read && flags.write) {
        mode |= O_RDWR;
    } else if (flags.write) {
        mode |= O_WRONLY;
    } else {
        mode |= O_RDONLY;
    }
    if (flags.create) {
        mode |= O_CREAT;
    }
    if (flags.truncate) {
        mode |= O_TRUNC;
    }
    if (flags.append) {
        mode |= O_APPEND;
    }
    return ::open(path.c_str(), mode, S_IRUSR | S_IWUSR);
}

bool closeFile(int descriptor)
{
    return ::close(descriptor) == 0;
}

namespace {

[[noreturn]] void throwErrno(const char *what, int error)
{
    throw std::ios_base::failure(what, std::error_code(error, std::system_category()));
}

// The file a save must replace: the final target when path is a symlink.
std::string resolveTarget(const std::string &path)
{
    std::string target = path;
    for (int hops = 0; hops != 40; ++hops) {
        struct stat info = {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        // st_size may be too small (64 or 0 for /proc links, or the link was replaced meanwhile): a
        // filled buffer may hold a cut target, so read again with more room.
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        auto length = ::readlink(target.c_str(), link.data(), link.size());
        while (length >= 0 && static_cast<std::size_t>(length) == link.size()) {
            link.resize(link.size() * 2);
            length = ::readlink(target.c_str(), link.data(), link.size());
        }
        if (length < 0) {
            return target;
        }
        link.resize(static_cast<std::size_t>(length));
        if (!link.empty() && link.front() != '/') {
            const auto slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = std::move(link);
    }
    return target;
}

std::string directoryPart(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string temporaryFilePrefix(const std::string &path)
{
    return resolveTarget(path) + ".tmp-";
}

void replaceFileAtomically(const std::string &path, std::string_view contents, bool createIfMissing)
{
    const std::string target = resolveTarget(path);
    struct stat existing = {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && !createIfMissing) {
        throwErrno("replacing file", ENOENT);
    }

    std::string temporary = temporaryFilePrefix(path) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        throwErrno("creating temporary file", errno);
    }
    const auto fail = [&](const char *what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        throwErrno(what, error);
    };
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
        fail("setting file mode");
    }
    const char *data = contents.data();
    std::size_t left = contents.size();
    while (left) {
        const auto written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("writing temporary file");
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        fail("syncing temporary file");
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throwErrno("closing temporary file", error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throwErrno("replacing file", error);
    }
    const int directory = ::open(directoryPart(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

bool capsLockOn()
{
    return false;
}

} // namespace Basalt::Platform
