/*
 * Keeps a child process on three pipes: the constructor starts it, write feeds it, readSome
 * gathers what either output stream offers into m_result, and waitForOutput and finish loop over
 * readSome. A descriptor of -1 marks a closed stream and an m_pid of -1 a child already reaped,
 * which leaves the destructor nothing to do.
 */
#include "testing/runningprocess.h"

#include "testing/childprocess.h"
#include "testing/spawnchild.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

RunningProcess::RunningProcess(const std::string &program, const std::vector<std::string> &args,
                               const std::vector<EnvironmentChange> &environment, const std::string &workingDirectory)
{
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    // The child has its own copies of in[0], out[1] and err[1] after this, so ours are closed:
    // with a write end still open here, readSome would never see the end of that stream.
    m_pid = spawnChild(program, args, environment, workingDirectory, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_in = in[1];
    m_out = out[0];
    m_err = err[0];
}

RunningProcess::~RunningProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        finish();
    }
}

void RunningProcess::write(std::string_view input)
{
    // A child that stops reading must not kill the test with SIGPIPE.
    const auto previousPipeHandler = ::signal(SIGPIPE, SIG_IGN);
    while (!input.empty() && m_in >= 0) {
        const auto written = ::write(m_in, input.data(), input.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        input.remove_prefix(static_cast<std::size_t>(written));
    }
    ::signal(SIGPIPE, previousPipeHandler);
}

bool RunningProcess::readSome(std::chrono::milliseconds patience)
{
    pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
    if (m_out < 0 && m_err < 0) {
        return false;
    }
    // poll skips a negative descriptor and sets its revents to 0, so a stream that has ended needs
    // no special case.
    const int ready = ::poll(fds, 2, static_cast<int>(patience.count()));
    if (ready < 0) {
        // An interrupted poll counts as progress: the caller tries again, with the full patience.
        return errno == EINTR;
    }
    if (ready == 0) {
        return false;
    }
    char buffer[4096];
    const auto drain = [&](pollfd &fd, int &descriptor, std::string &target) {
        if (descriptor < 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR))) {
            return;
        }
        const auto got = ::read(descriptor, buffer, sizeof buffer);
        if (got <= 0) {
            ::close(descriptor);
            descriptor = -1;
        } else {
            target.append(buffer, static_cast<std::size_t>(got));
        }
    };
    drain(fds[0], m_out, m_result.out);
    drain(fds[1], m_err, m_result.err);
    return true;
}

bool RunningProcess::waitForOutput(std::string_view text, std::chrono::milliseconds patience)
{
    // m_result.out is never cleared, so text that has already arrived at its end matches without
    // another read.
    while (!std::string_view(m_result.out).ends_with(text)) {
        if (m_out < 0 || !readSome(patience)) {
            return false;
        }
    }
    return true;
}

bool RunningProcess::limitAddressSpaceToPresentAnd(std::uint64_t bytes)
{
    return Testing::limitAddressSpaceToPresentAnd(m_pid, bytes);
}

ProcessResult RunningProcess::finish()
{
    // End of input is what lets a program such as cat exit; without it the loop below could wait
    // forever.
    if (m_in >= 0) {
        ::close(m_in);
        m_in = -1;
    }
    while (readSome()) {
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A child killed by SIGKILL (9) gives 128 + 9 = 137.
    m_result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m_result;
}

} // namespace Testing
