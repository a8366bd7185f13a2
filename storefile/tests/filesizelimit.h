#pragma once

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace StoreFixtures {

// Runs body in a forked child whose files may not grow beyond limit bytes, with SIGXFSZ ignored, so
// that a write past the limit fails with EFBIG the way a full disk fails. Gives the child's exit code:
// body's result, 98 when it threw, 128 + the signal when it was killed.
inline int runWithFileSizeLimit(rlim_t limit, const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit fileSize{limit, limit};
        int code = 97;
        if (::setrlimit(RLIMIT_FSIZE, &fileSize) == 0) {
            try {
                code = body();
            } catch (...) {
                code = 98;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace StoreFixtures
