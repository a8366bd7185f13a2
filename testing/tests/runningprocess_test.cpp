/*
 * Runs RunningProcess against /bin/cat and /bin/sh: a line-by-line exchange, an output that ends
 * without the awaited text, and a wait that runs out of patience.
 */
#include "testing/runningprocess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// cat answers each line as it comes: the test sees the first answer before it writes the second line.
TEST(RunningProcess, TalksLineByLineAndCollectsEverything)
{
    Testing::RunningProcess cat("/bin/cat", {});
    cat.write("first\n");
    ASSERT_TRUE(cat.waitForOutput("first\n"));
    cat.write("second\n");
    ASSERT_TRUE(cat.waitForOutput("second\n"));
    const auto result = cat.finish();
    EXPECT_EQ(result.out, "first\nsecond\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(RunningProcess, OutputThatEndsFirstIsNoMatch)
{
    Testing::RunningProcess shell("/bin/sh", {"-c", "echo out; echo err >&2; exit 3"});
    // The shell exits by itself, so the wait stops at the end of the output, not after the default
    // 30 seconds.
    EXPECT_FALSE(shell.waitForOutput("never\n"));
    const auto result = shell.finish();
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
    EXPECT_EQ(result.exitCode, 3);
}

TEST(RunningProcess, AProgramThatWaitsForInputIsNoMatchAfterThePatience)
{
    Testing::RunningProcess cat("/bin/cat", {});
    EXPECT_FALSE(cat.waitForOutput("anything", std::chrono::milliseconds(50)));
    // cat is still running after the failed wait; finish closes its input, and it exits with 0.
    EXPECT_EQ(cat.finish().exitCode, 0);
}

} // namespace
