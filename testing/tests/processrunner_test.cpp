#include "testing/processrunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// cat writes back while it reads: with more input than a pipe holds, the runner must go on reading the
// output while the input is still being written.
TEST(ProcessRunner, FeedsMoreThanAPipeHoldsWhileTheChildFillsItsOutput)
{
    std::string input;
    for (int line = 0; input.size() < 4u * 1024 * 1024; ++line) {
        input += "line " + std::to_string(line) + '\n';
    }
    const auto result = Testing::runProcess("/bin/cat", {}, input);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.size(), input.size());
    EXPECT_TRUE(result.out == input);
}

TEST(ProcessRunner, GivesOutputErrorAndExitCode)
{
    const auto result = Testing::runProcess("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
    EXPECT_EQ(result.exitCode, 3);
}

} // namespace
