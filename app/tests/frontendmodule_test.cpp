// The shell runs without Qt; the widgets GUI comes from the module beside the executable.

#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using Testing::runCasketKeeper;

TEST(FrontEndModuleTest, TheShellMapsNoQtLibrary)
{
    // The dynamic loader names every library it maps.
    const Testing::ProcessResult result = runCasketKeeper({"interactive-cli"}, "help\nquit\n", {{"LD_DEBUG", "files"}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("libcrypto"), std::string::npos) << "no loader trace to check";
    EXPECT_EQ(result.err.find("libQt6"), std::string::npos);
    EXPECT_EQ(result.err.find("casketkeeper-qtwidgets"), std::string::npos);
}

TEST(FrontEndModuleTest, AGuiWithoutItsModuleSaysSoAndFails)
{
    // A copy of the executable alone: no module beside it, and one in the working directory must
    // not be taken instead.
    const Testing::TemporaryDirectory lone;
    const Testing::TemporaryDirectory workingDirectory;
    const std::filesystem::path executable(CASKET_EXECUTABLE);
    std::filesystem::copy_file(executable, lone.path() / "casketkeeper");
    std::filesystem::copy_file(executable.parent_path() / "casketkeeper-qtwidgets.so",
                               workingDirectory.path() / "casketkeeper-qtwidgets.so");

    const Testing::ProcessResult result = Testing::runProcess(
        lone.file("casketkeeper"), {"qt-widgets-gui"}, {},
        {{"QT_QPA_PLATFORM", "offscreen"}, {"ENABLE_ESCAPE_CODES", "0"}}, workingDirectory.path().string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    const std::string expected = "Error: Unable to load the Qt widgets GUI: " + lone.path().string() +
                                 "/casketkeeper-qtwidgets.so: cannot open shared object file";
    EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
}

} // namespace
