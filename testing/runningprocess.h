#pragma once

#include "testing/processrunner.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

// A program the test talks to while it runs, for what must happen between two of its inputs (a limit
// set once it has loaded something, say). Its standard input, output and error are pipes; unlike
// runProcess, input goes in piece by piece and the test waits for the output in between. A process
// still running at destruction is killed.
class RunningProcess
{
public:
    RunningProcess(const std::string &program, const std::vector<std::string> &args,
                   const std::vector<EnvironmentChange> &environment = {}, const std::string &workingDirectory = {});
    ~RunningProcess();
    RunningProcess(const RunningProcess &) = delete;
    RunningProcess &operator=(const RunningProcess &) = delete;

    // Writes all of input to the program's standard input.
    void write(std::string_view input);
    // Reads until the standard output so far ends with text; false when the output ends before, or
    // nothing comes for `patience` (the program waits for input it did not get, say).
    bool waitForOutput(std::string_view text, std::chrono::milliseconds patience = std::chrono::seconds(30));
    // Limits the program's address space (RLIMIT_AS) to its present size and `bytes` more; false when
    // that failed.
    bool limitAddressSpaceToPresentAnd(std::uint64_t bytes);
    // Closes the standard input, reads both streams to their end and waits for the exit. The output
    // holds everything since the start.
    ProcessResult finish();

private:
    // Reads what one of the streams has; false once both have ended or nothing came for `patience`
    // (negative: no end).
    bool readSome(std::chrono::milliseconds patience = std::chrono::milliseconds(-1));

    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    ProcessResult m_result;
};

} // namespace Testing
