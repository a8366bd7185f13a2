// The shell runs without Qt; the widgets GUI comes from the module beside the executable.

#include "testing/casename.h"
#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <elf.h>
#include <sys/stat.h>

namespace {

using Testing::runCasketKeeper;

// With LD_DEBUG=files the glibc loader writes its trace to standard error, which is why the checks
// read result.err and not the shell's own output.
TEST(FrontEndModuleTest, TheShellMapsNoQtLibrary)
{
    // The dynamic loader names every library it maps.
    const Testing::ProcessResult result = runCasketKeeper({"interactive-cli"}, "help\nquit\n", {{"LD_DEBUG", "files"}});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // This check has to hold before the two below mean anything: with no trace at all, both
    // searches for absent names would succeed on empty text.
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
    // The real module goes into the working directory, so a search that fell back to it would find
    // something loadable and the expected error would not appear.
    std::filesystem::copy_file(executable.parent_path() / "casketkeeper-qtwidgets.so",
                               workingDirectory.path() / "casketkeeper-qtwidgets.so");

    const Testing::ProcessResult result = Testing::runProcess(
        lone.file("casketkeeper"), {"qt-widgets-gui"}, {},
        {{"QT_QPA_PLATFORM", "offscreen"}, {"ENABLE_ESCAPE_CODES", "0"}}, workingDirectory.path().string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    // The expected text is just the start of the message. The loader appends its own system error
    // after it, so the comparison below cuts result.err to the same length; a shorter result.err
    // is compared whole and fails.
    const std::string expected = "Error: Unable to load the Qt widgets GUI: " + lone.path().string() +
                                 "/casketkeeper-qtwidgets.so: cannot open shared object file";
    EXPECT_EQ(result.err.substr(0, expected.size()), expected) << result.err;
}

// Where the parts of the built module end that the loader maps or reads.
struct ModuleLayout
{
    // File offset of the first byte after the program header table.
    std::uint64_t programHeadersEnd = 0;
    // File offset halfway through the stored bytes of the last PT_LOAD segment.
    std::uint64_t lastSegmentMiddle = 0;
    // File offset where the section header table starts.
    std::uint64_t sectionHeaders = 0;
};

ModuleLayout layoutOf(const std::string &module)
{
    std::ifstream in(module, std::ios::binary);
    // Zeroed first, so that a failed read leaves e_phnum at 0: the loop below then does not run
    // and the offsets stay 0.
    Elf64_Ehdr header = {};
    in.read(reinterpret_cast<char *>(&header), sizeof header);
    ModuleLayout layout;
    // Both factors are 16-bit fields, widened before multiplying so that the product cannot
    // overflow an int. With a table at offset 64 and 9 entries of 56 bytes, the end is 64 + 9 * 56
    // = 568.
    layout.programHeadersEnd = header.e_phoff + std::uint64_t{header.e_phnum} * header.e_phentsize;
    layout.sectionHeaders = header.e_shoff;
    for (unsigned i = 0; i != header.e_phnum; ++i) {
        Elf64_Phdr segment = {};
        in.seekg(static_cast<std::streamoff>(header.e_phoff + i * std::uint64_t{header.e_phentsize}));
        in.read(reinterpret_cast<char *>(&segment), sizeof segment);
        if (segment.p_type == PT_LOAD) {
            // Each PT_LOAD entry overwrites the one before, so the last in table order remains. It
            // uses p_filesz, not p_memsz, because zero-filled memory has no bytes in the file. For
            // p_offset 12288 and p_filesz 4096 the result is 14336.
            layout.lastSegmentMiddle = segment.p_offset + segment.p_filesz / 2;
        }
    }
    return layout;
}

// Puts something other than a whole module where the executable looks for it.
using ModuleImpostor = std::function<void(const std::filesystem::path &place, const std::string &module)>;

// Cuts a copy, so the built module stays whole for the other cases. The place must not exist yet,
// or copy_file throws, and length must be below the module's size, because resize_file would
// otherwise extend the copy with zeros.
void truncatedCopy(const std::filesystem::path &place, const std::string &module, std::uint64_t length)
{
    std::filesystem::copy_file(module, place);
    std::filesystem::resize_file(place, length);
}

struct ImpostorCase
{
    const char *name;
    ModuleImpostor make;
    // The loader's text after the path, compared in full up to the line end, so it must match
    // exactly.
    const char *reason;
};

class FrontEndModuleImpostorTest : public ::testing::TestWithParam<ImpostorCase>
{};

// Nothing but a regular file that is a whole module is loaded: a FIFO would block the start for ever,
// and a truncated module would die of SIGBUS inside the loader.
TEST_P(FrontEndModuleImpostorTest, IsRefusedWithTheLoadError)
{
    const ImpostorCase &testCase = GetParam();
    const Testing::TemporaryDirectory directory;
    const std::filesystem::path executable(CASKET_EXECUTABLE);
    std::filesystem::copy_file(executable, directory.path() / "casketkeeper");
    const std::filesystem::path place = directory.path() / "casketkeeper-qtwidgets.so";
    // Runs after the executable is copied and before it starts; the second argument is the module
    // in the build directory, which the cases only read.
    testCase.make(place, (executable.parent_path() / "casketkeeper-qtwidgets.so").string());

    // A blocked start must fail the test, not hang it.
    const Testing::ProcessResult result =
        Testing::runProcess("/usr/bin/timeout", {"60", directory.file("casketkeeper"), "qt-widgets-gui"}, {},
                            {{"QT_QPA_PLATFORM", "offscreen"}, {"ENABLE_ESCAPE_CODES", "0"}});
    // timeout passes on the status of the program it ran and returns 124 when the time is up, so 1
    // shows that the program ended by itself.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Error: Unable to load the Qt widgets GUI: " + place.string() + ": " + testCase.reason + "\n");
}

// The first three cases are not regular files, the fourth is a regular file without the ELF magic,
// and the rest are real modules cut at growing depth. The first cut, at 32 bytes, falls in the
// middle of the 64-byte ELF64 header.
INSTANTIATE_TEST_SUITE_P(
    Files, FrontEndModuleImpostorTest,
    ::testing::Values(
        ImpostorCase{"Fifo", [](const auto &place, const auto &) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
                     "Not a regular file"},
        ImpostorCase{"Directory", [](const auto &place, const auto &) { std::filesystem::create_directory(place); },
                     "Is a directory"},
        ImpostorCase{"SymlinkToAFifo",
                     [](const auto &place, const auto &) {
                         // The FIFO lies beside the link under another name, so the refusal must
                         // come from looking at the link's target, not at the link.
                         const auto fifo = place.parent_path() / "fifo";
                         ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                         std::filesystem::create_symlink(fifo, place);
                     },
                     "Not a regular file"},
        ImpostorCase{
            "NoElfFile",
            [](const auto &place, const auto &) { Testing::writeFile(place.string(), std::string(4096, 'x')); },
            "invalid ELF header"},
        ImpostorCase{"CutInsideItsElfHeader",
                     [](const auto &place, const auto &module) { truncatedCopy(place, module, 32); }, "file too short"},
        ImpostorCase{"CutInsideItsProgramHeaders",
                     [](const auto &place, const auto &module) {
                         // Eight bytes short of the table's end leaves the ELF header whole and
                         // cuts just the last entry: a table ending at 568 gives a copy of 560
                         // bytes.
                         truncatedCopy(place, module, layoutOf(module).programHeadersEnd - 8);
                     },
                     "file too short"},
        ImpostorCase{"CutInsideItsLastLoadedSegment",
                     [](const auto &place, const auto &module) {
                         truncatedCopy(place, module, layoutOf(module).lastSegmentMiddle);
                     },
                     "file too short"},
        ImpostorCase{"CutBeforeItsSectionHeaders",
                     [](const auto &place, const auto &module) {
                         // The copy ends exactly where the section header table would begin, so
                         // the ELF header points to a table that is not there.
                         truncatedCopy(place, module, layoutOf(module).sectionHeaders);
                     },
                     "file too short"}),
    Testing::caseName);

} // namespace
