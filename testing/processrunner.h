#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing {

struct ProcessResult
{
    std::string out;
    std::string err;
    int exitCode = -1; // 128 + signal number when the process was killed
};

// An environment change for the child: a value sets the variable, std::nullopt removes it.
using EnvironmentChange = std::pair<std::string, std::optional<std::string>>;

// Runs program with args (program is argv[0]), feeds input to its standard input and closes it,
// and collects standard output, standard error and the exit code.
ProcessResult runProcess(const std::string &program, const std::vector<std::string> &args, std::string_view input = {},
                         const std::vector<EnvironmentChange> &environment = {},
                         const std::string &workingDirectory = {});

// As runProcess, with standard output on a pseudo-terminal instead of a pipe (standard input and
// error stay pipes); the terminal passes the bytes through unchanged, so out holds them exactly.
ProcessResult runProcessOnTerminal(const std::string &program, const std::vector<std::string> &args,
                                   std::string_view input = {}, const std::vector<EnvironmentChange> &environment = {},
                                   const std::string &workingDirectory = {});

#ifdef CASKET_EXECUTABLE
// The built casketkeeper; tests run with ENABLE_ESCAPE_CODES=0 unless they change it.
inline ProcessResult runCasketKeeper(const std::vector<std::string> &args, std::string_view input = {},
                                     const std::vector<EnvironmentChange> &environment = {},
                                     const std::string &workingDirectory = {})
{
    return runProcess(CASKET_EXECUTABLE, args, input, environment, workingDirectory);
}
#endif

} // namespace Testing
