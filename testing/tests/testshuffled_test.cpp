// scripts/test-shuffled, which CI runs over every test binary of a build: each listed binary runs,
// and any failure fails the run.

#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A stand-in for a test binary: a shell script running body.
void writeBinary(const fs::path &path, const std::string &body)
{
    Testing::writeFile(path.string(), "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

// A binary that reads its standard input (a test of a prompt, say) must not swallow the binaries
// still to run, and the run must not then pass without them.
TEST(TestShuffled, RunsTheBinariesAfterOneThatReadsItsInput)
{
    const Testing::TemporaryDirectory build;
    fs::create_directory(build.path() / "testing");
    writeBinary(build.path() / "reads_input", "cat > /dev/null");
    writeBinary(build.path() / "fails", "echo 'a test failed'; exit 1");
    Testing::writeFile(build.file("testing/gtest-binaries.list"),
                       build.file("reads_input") + "\n" + build.file("fails") + "\n");

    const auto result = Testing::runProcess(CASKET_SOURCE_DIR "/scripts/test-shuffled", {build.path().string(), "7"});
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("FAILED: fails, exit status 1"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("    a test failed\n"), std::string::npos) << result.out;
}

} // namespace
