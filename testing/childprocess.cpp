#include "testing/childprocess.h"

#include <csignal>
#include <exception>
#include <fstream>
#include <sstream>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

ChildOutcome runInChild(const ChildBody &body, const std::function<bool()> &setUp)
{
    ChildOutcome outcome;
    int messagePipe[2];
    if (::pipe(messagePipe) != 0) {
        return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(messagePipe[0]);
        int code = childSetUpFailed;
        std::string message;
        if (!setUp || setUp()) {
            try {
                code = body(message);
            } catch (const std::exception &error) {
                message = error.what();
                code = childThrew;
            } catch (...) {
                code = childThrew;
            }
        }
        // Short messages only: the parent reads once the child is gone, so the pipe's buffer must hold it.
        const auto written = ::write(messagePipe[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? code : childLostMessage);
    }
    ::close(messagePipe[1]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    char buffer[4096];
    for (ssize_t count; (count = ::read(messagePipe[0], buffer, sizeof buffer)) > 0;) {
        outcome.message.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(messagePipe[0]);
    return outcome;
}

bool dropRootPrivileges()
{
    // Root's supplementary groups go too, or nobody would still read and write what group root may.
    return ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(nobodyId) == 0 && ::setuid(nobodyId) == 0);
}

ChildOutcome runAsNobody(const ChildBody &body)
{
    return runInChild(body, dropRootPrivileges);
}

ChildOutcome runWithFileSizeLimit(std::uint64_t limit, const ChildBody &body)
{
    return runInChild(body, [limit] {
        // The default action, even when the test process ignores the signal: the program itself must
        // ignore it, or a write past the limit ends it.
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        return ::setrlimit(RLIMIT_FSIZE, &fileSize) == 0;
    });
}

ChildOutcome runWithAddressSpaceHeadroom(std::uint64_t headroom, const ChildBody &body)
{
    return runInChild(body, [headroom] { return limitAddressSpaceToPresentAnd(::getpid(), headroom); });
}

bool limitAddressSpaceToPresentAnd(int pid, std::uint64_t headroom)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::uint64_t present = 0;
    for (std::string line; present == 0 && std::getline(status, line);) {
        if (line.starts_with("VmSize:")) {
            std::istringstream(line.substr(7)) >> present;
            present *= 1024;
        }
    }
    const rlimit limit{static_cast<rlim_t>(present + headroom), static_cast<rlim_t>(present + headroom)};
    return present != 0 && ::prlimit(pid, RLIMIT_AS, &limit, nullptr) == 0;
}

} // namespace Testing
