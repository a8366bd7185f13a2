// A script written on another system ends its lines with CR LF: every line the shell reads (commands,
// answers, values, passphrases) loses the one carriage return before its line feed.

#include "app/tests/shellsession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Puts a carriage return before each line feed, so "q\n" becomes "q\r\n". A line that already ends
// in CR LF would get a second one, so scripts are passed with plain line feeds.
std::string withCrlf(const std::string &script)
{
    std::string converted;
    for (const char character : script) {
        if (character == '\n') {
            converted += '\r';
        }
        converted += character;
    }
    return converted;
}

// Lists the bare names directly inside the directory, without descending. They are sorted because
// directory_iterator promises no order, and a comparison needs a fixed one.
std::vector<std::string> directoryEntries(const std::filesystem::path &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShellLineEnds, ACrlfScriptCreatesEditsAndSavesTheStoreItNames)
{
    const Testing::TemporaryDirectory directory;
    // Passes a carriage return through each kind of input in one session: file name, new
    // passphrase and its confirmation, labels, a plain value, a repeated password and a new entry
    // name. "rf user" prints "bob" from memory before the save.
    const auto result =
        ShellTesting::runShell(directory.path().string(), {},
                               withCrlf("create a.cskpr\nchpassphrase\nsecret\nsecret\nmkaccount Mail\ncd Mail\n"
                                        "setfield user\nbob\nsetfieldpw pin\n1234\n1234\nrnentry .\nPost\n"
                                        "rf user\nw\nq\n"));
    EXPECT_EQ(result.out, "file \"a.cskpr\" created and opened\n"
                          "enter new passphrase: \n"
                          "confirm new passphrase: \n"
                          "passphrase changed; use save to apply\n"
                          "account entry \"Mail\" created\n"
                          "changed to \"Mail\"\n"
                          "enter new value: new field with value inserted\n"
                          "enter new value: \n"
                          "repeat: new field with value inserted\n"
                          "enter new name: \n"
                          "entry renamed to \"Post\"\n"
                          "bob\n"
                          "file \"a.cskpr\" saved\n");
    // A return kept on the file name would show here as a differently named file, although the
    // terminal output might look the same.
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"a.cskpr"});
    // Opening with plain "secret" shows that the passphrase was stored without the return. The
    // mark after pin comes from setfieldpw; user, set with setfield, has none.
    EXPECT_EQ(ShellTesting::describeStore(directory.file("a.cskpr"), "secret"), "accounts/\n"
                                                                                "  Post\n"
                                                                                "    user = bob\n"
                                                                                "    pin = 1234 (password)\n");

    // The passphrase and the retry answer of a CRLF script open it again.
    const auto reopened = ShellTesting::runShell(directory.path().string(), {},
                                                 withCrlf("o missing.cskpr\nn\no a.cskpr\nsecret\ntree\nq\n"));
    // The question appears once. Had "n" kept its return, it wouldn't match a valid answer and the
    // shell would ask again.
    EXPECT_EQ(reopened.out, "IO error occured when opening file \"missing.cskpr\"\n"
                            "_wopen failed: No such file or directory\n"
                            "Retry opening? [Y/n] "
                            "enter passphrase: \n"
                            "file \"a.cskpr\" opened\n"
                            "accounts\n"
                            "  Post\n");
}

TEST(ShellLineEnds, OnlyOneCarriageReturnIsDropped)
{
    const Testing::TemporaryDirectory directory;
    // The first line loses one return and becomes "q\r", which is no command. The second becomes
    // "q" and quits, so a single message is expected.
    const auto result = ShellTesting::runShell(directory.path().string(), {}, "q\r\r\nq\r\n");
    EXPECT_EQ(result.out, "command is unknown\n");
}

} // namespace
