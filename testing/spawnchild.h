#pragma once

#include "testing/processrunner.h"

#include <string>
#include <vector>

#include <sys/types.h>

namespace Testing {

// Creates a pipe whose two ends close on exec; throws when it can not.
void makePipe(int fds[2]);

// Forks and executes program with args (program is argv[0]) on the given standard input, output
// and error descriptors, with the environment changes applied and in workingDirectory when it is
// not empty; returns the child's process id. The child exits with 126 when it can not change
// directory and 127 when it can not execute the program.
pid_t spawnChild(const std::string &program, const std::vector<std::string> &args,
                 const std::vector<EnvironmentChange> &environment, const std::string &workingDirectory, int inFd,
                 int outFd, int errFd);

} // namespace Testing
