/*
 * Starts a program with fork and execv on three descriptors the caller supplies, such as ends of
 * pipes from makePipe.
 */
#include "testing/spawnchild.h"

#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace Testing {

void makePipe(int fds[2])
{
    // The copies dup2 makes do not inherit O_CLOEXEC, so the child keeps only those. If it also
    // held the write end of its own input pipe, it would never see the end of its input.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
}

pid_t spawnChild(const std::string &program, const std::vector<std::string> &args,
                 const std::vector<EnvironmentChange> &environment, const std::string &workingDirectory, int inFd,
                 int outFd, int errFd)
{
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        ::dup2(inFd, STDIN_FILENO);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        for (const auto &[name, value] : environment) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        // The directory changes before execv, so a relative program path is resolved against
        // workingDirectory.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
            ::_exit(126);
        }
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const auto &arg : args) {
            argv.push_back(const_cast<char *>(arg.c_str()));
        }
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace Testing
