// Installing: cmake --install puts casketkeeper, its GUI module, the desktop entry, the MIME type of
// store files, the icon and the bash completion under a prefix, and the program works from there.

#include "app/tests/shellsession.h"
#include "support/applicationidentity.h"
#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The value of key in the desktop entry's text; empty when it has none.
std::string desktopValue(const std::string &entry, const std::string &key)
{
    const std::string start = "\n" + key + "=";
    const auto at = entry.find(start);
    if (at == std::string::npos) {
        return {};
    }
    const auto from = at + start.size();
    return entry.substr(from, entry.find('\n', from) - from);
}

// The words of an Exec value as a launcher reads them: the value's own escapes first, then the
// quoting of each word.
std::vector<std::string> execWords(const std::string &value)
{
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        unescaped += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
    }
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (quoted && c == '\\' && i + 1 < unescaped.size()) {
            word += unescaped[++i];
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    return words;
}

// One installation for the suite, under a prefix whose name the desktop entry must quote.
class InstallationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        directory = std::make_unique<Testing::TemporaryDirectory>();
        prefix = directory->path() / "my pre$fix";
        installation =
            Testing::runProcess(CASKET_CMAKE_COMMAND, {"--install", CASKET_BUILD_DIR, "--prefix", prefix.string()});
    }
    static void TearDownTestSuite() { directory.reset(); }

    void SetUp() override { ASSERT_EQ(installation.exitCode, 0) << installation.out << installation.err; }

    static fs::path installed(const fs::path &relative) { return prefix / relative; }
    static std::string program() { return installed(CASKET_INSTALL_BINDIR "/casketkeeper").string(); }
    static fs::path desktopEntry() { return installed(CASKET_INSTALL_DATADIR "/applications/casketkeeper.desktop"); }

    static inline std::unique_ptr<Testing::TemporaryDirectory> directory;
    static inline fs::path prefix;
    static inline Testing::ProcessResult installation;
};

TEST_F(InstallationTest, PutsEveryPieceInItsPlace)
{
    for (const char *file : {CASKET_INSTALL_BINDIR "/casketkeeper", CASKET_INSTALL_BINDIR "/casketkeeper-qtwidgets.so",
                             CASKET_INSTALL_DATADIR "/applications/casketkeeper.desktop",
                             CASKET_INSTALL_DATADIR "/mime/packages/casketkeeper.xml",
                             CASKET_INSTALL_DATADIR "/icons/hicolor/scalable/apps/casketkeeper.svg",
                             CASKET_INSTALL_DATADIR "/icons/hicolor/128x128/apps/casketkeeper.png",
                             CASKET_INSTALL_DATADIR "/bash-completion/completions/casketkeeper"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(installed(file)))) << file;
    }
}

TEST_F(InstallationTest, TheInstalledHelpNamesTheVersion)
{
    const auto result = Testing::runProcess(program(), {"--help"}, {}, {{"ENABLE_ESCAPE_CODES", "0"}});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    const std::string header = "Casket Keeper (Qt 6), version " + std::string(Basalt::ApplicationIdentity::version);
    EXPECT_EQ(result.out.substr(0, header.size()), header) << result.out;
    EXPECT_NE(result.out.find("interactive-cli, -i"), std::string::npos) << result.out;
}

TEST_F(InstallationTest, TheInstalledShellSavesAndOpensAStore)
{
    const Testing::TemporaryDirectory work;
    const std::string environment = "ENABLE_ESCAPE_CODES";
    const auto created =
        Testing::runProcess(program(), {"interactive-cli"}, "create s.cskpr\nmkaccount Mail\nsave\nq\n",
                            {{environment, "0"}}, work.path().string());
    EXPECT_EQ(created.exitCode, 0) << created.err;
    EXPECT_EQ(created.out, "file \"s.cskpr\" created and opened\naccount entry \"Mail\" created\n"
                           "file \"s.cskpr\" saved\n");
    EXPECT_EQ(ShellTesting::describeStore(work.file("s.cskpr")), "accounts/\n  Mail\n");

    const auto opened = Testing::runProcess(program(), {"interactive-cli", "s.cskpr"}, "ls\nq\n", {{environment, "0"}},
                                            work.path().string());
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, "file \"s.cskpr\" opened\nentries:\nMail\n");
}

// The installed executable loads the module installed beside itself (and not the build tree's). A
// platform that does not exist ends the GUI as soon as the module's Qt starts.
TEST_F(InstallationTest, TheExecutableLoadsTheInstalledModule)
{
    const auto result = Testing::runProcess(
        "/bin/sh", {"-c", "ulimit -c 0; exec \"$0\" qt-widgets-gui", program()}, {},
        {{"QT_QPA_PLATFORM", "casket-no-such-platform"}, {"LD_DEBUG", "files"}, {"ENABLE_ESCAPE_CODES", "0"}});
    const std::string module = installed(CASKET_INSTALL_BINDIR "/casketkeeper-qtwidgets.so").string();
    EXPECT_NE(result.err.find("calling init: " + module + "\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Unable to load the Qt widgets GUI"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("no Qt platform plugin could be initialized"), std::string::npos) << result.err;
}

TEST_F(InstallationTest, TheDesktopEntryIsValidAndStartsTheInstalledGui)
{
    const auto validation = Testing::runProcess("/usr/bin/desktop-file-validate", {desktopEntry().string()});
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_EQ(validation.out + validation.err, "");

    const std::string entry = Testing::readFile(desktopEntry().string());
    EXPECT_EQ(execWords(desktopValue(entry, "Exec")), (std::vector<std::string>{program(), "qt-widgets-gui", "%f"}))
        << desktopValue(entry, "Exec");
    EXPECT_EQ(desktopValue(entry, "Icon"), "casketkeeper");
    EXPECT_EQ(desktopValue(entry, "MimeType"), "application/x-casketkeeper-store;");
}

// The install brings the prefix's MIME database up to date, so that the package is known to be valid
// and store files get the type the desktop entry opens.
TEST_F(InstallationTest, StoreFilesHaveTheirMimeType)
{
    const std::string globs = Testing::readFile(installed(CASKET_INSTALL_DATADIR "/mime/globs2").string());
    EXPECT_NE(globs.find(":application/x-casketkeeper-store:*.cskpr\n"), std::string::npos) << globs;
}

TEST_F(InstallationTest, BashCompletionAsksTheInstalledProgram)
{
    const std::string script =
        "source \"$1\"; COMP_WORDS=(\"$0\" --he); COMP_CWORD=1; _casketkeeper \"$0\" --he \"$0\"; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto result = Testing::runProcess(
        "/bin/bash",
        {"-c", script, program(), installed(CASKET_INSTALL_DATADIR "/bash-completion/completions/casketkeeper")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "--help\n");
    EXPECT_EQ(result.err, "");
}

} // namespace
