/*
 * Runs a child process to its end, feeding it input while collecting its output and error streams
 * separately. One poll loop serves all three descriptors, so neither side can block the other with
 * a full pipe. Standard output is either a pipe or a pseudo-terminal; the rest of the path is the
 * same for both.
 */
#include "testing/processrunner.h"

#include "testing/spawnchild.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace Testing {

namespace {

// A pseudo-terminal pair whose slave side passes output through unchanged (no CR before LF), so that
// what the child writes arrives byte for byte; fds[0] is the master (read), fds[1] the slave.
void makeTerminal(int fds[2])
{
    if (::openpty(&fds[0], &fds[1], nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    termios state{};
    ::tcgetattr(fds[1], &state);
    state.c_oflag &= static_cast<tcflag_t>(~OPOST);
    state.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
    ::tcsetattr(fds[1], TCSANOW, &state);
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

ProcessResult run(const std::string &program, const std::vector<std::string> &args, std::string_view input,
                  const std::vector<EnvironmentChange> &environment, const std::string &workingDirectory,
                  bool outputOnTerminal)
{
    int in[2], out[2], err[2];
    makePipe(in);
    if (outputOnTerminal) {
        makeTerminal(out);
    } else {
        makePipe(out);
    }
    makePipe(err);
    // Spawned before SIGPIPE is ignored, because an ignored signal stays ignored across exec. The
    // child's ends are closed here right afterwards: while this process held a write end, the
    // reads below would never see the end of the output.
    const pid_t pid = spawnChild(program, args, environment, workingDirectory, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);

    // A child that stops reading must not kill the test with SIGPIPE.
    const auto previousPipeHandler = ::signal(SIGPIPE, SIG_IGN);
    ProcessResult result;
    std::size_t inputSent = 0;
    int inFd = in[1];
    // With nothing to send, closing at once gives the child end of input instead of a read that
    // waits forever.
    if (input.empty()) {
        ::close(inFd);
        inFd = -1;
    } else {
        // A blocking write of more than the pipe holds would wait for the child to read, while the child
        // waits for us to read the output it has filled its pipe with.
        ::fcntl(inFd, F_SETFL, ::fcntl(inFd, F_GETFL) | O_NONBLOCK);
    }
    bool outOpen = true, errOpen = true;
    char buffer[4096];
    // Ends when both outputs are closed, whether or not all input was sent.
    while (outOpen || errOpen) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
        const nfds_t count = inFd >= 0 ? 3 : 2;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        const auto drain = [&](pollfd &fd, bool &open, std::string &target) {
            // A closed writer may be reported as POLLHUP without POLLIN, so that too must lead to
            // a read.
            if (!open || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) {
                return;
            }
            const auto got = ::read(fd.fd, buffer, sizeof buffer);
            // A pipe ends with 0, but on Linux a terminal master fails with EIO once its slave is
            // closed; both mean the end.
            if (got <= 0) {
                open = false;
            } else {
                target.append(buffer, static_cast<std::size_t>(got));
            }
        };
        drain(fds[0], outOpen, result.out);
        drain(fds[1], errOpen, result.err);
        if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const auto sent = ::write(inFd, input.data() + inputSent, input.size() - inputSent);
            if (sent > 0) {
                inputSent += static_cast<std::size_t>(sent);
            }
            const bool retry = sent < 0 && (errno == EAGAIN || errno == EINTR);
            // If the first write takes 65536 of 100000 bytes, the next offers the remaining 34464.
            // A full pipe or a signal is retried; another error, such as EPIPE from a child that
            // stopped reading, drops the rest without failing the run.
            if ((sent < 0 && !retry) || inputSent == input.size()) {
                ::close(inFd);
                inFd = -1;
            }
        }
    }
    // Must come before waitpid(): a child that closed its outputs but still reads input would
    // otherwise never finish.
    if (inFd >= 0) {
        ::close(inFd);
    }
    ::close(out[0]);
    ::close(err[0]);
    ::signal(SIGPIPE, previousPipeHandler);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 yields 137, as in a shell, and looks the same as one that exits
    // with 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace

ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args, std::string_view input,
                         const std::vector<EnvironmentChange> &environment, const std::string &workingDirectory)
{
    return run(program, args, input, environment, workingDirectory, false);
}

// Only standard output is a terminal; input and errors still go through pipes.
ProcessResult runProcessOnTerminal(const std::string &program, const std::vector<std::string> &args,
                                   std::string_view input, const std::vector<EnvironmentChange> &environment,
                                   const std::string &workingDirectory)
{
    return run(program, args, input, environment, workingDirectory, true);
}

} // namespace Testing
