// Labels, field names and values of a hostile store hold escape sequences: on a terminal the shell
// shows their control characters as \xHH, so they can not drive it; into a pipe the bytes stay exact.

#include "app/tests/shellsession.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Clears the screen and turns red; asks the terminal for its cursor position (UTF-8 CSI); rings the
// bell; sets the clipboard (OSC 52).
const std::string category = "\x1b[2J\x1b[31mred";
const std::string account = "acc\xC2\x9B"
                            "6n";
const std::string fieldName = "na\x07me";
const std::string value = "va\\lue\x7f\x1b]52;c;AAAA\x07\xC3\xA9";

const std::string shownCategory = "\\x1b[2J\\x1b[31mred";
const std::string shownAccount = "acc\\x9b6n";
const std::string shownFieldName = "na\\x07me";
const std::string shownValue = "va\\lue\\x7f\\x1b]52;c;AAAA\\x07\xC3\xA9";

void fillHostileTree(Io::NodeEntry &root)
{
    auto *node = new Io::NodeEntry(category, &root);
    auto *entry = new Io::AccountEntry(account, node);
    entry->fields().emplace_back(entry, fieldName, value);
}

const std::string script =
    "ls\ntree\ncd " + category + "/" + account + "\npwd\nls\nrf " + fieldName + "\nrf " + category + "\nq\n";

std::string expectedOutput(const std::string &categoryText, const std::string &accountText,
                           const std::string &fieldNameText, const std::string &valueText)
{
    return "file \"store.cskpr\" opened\n"
           "entries:\n" +
           categoryText + "\n" + "accounts\n  " + categoryText + "\n    " + accountText + "\n" + "changed to \"" +
           accountText + "\"\n" + "accounts: /" + categoryText + "/" + accountText + "\n" + "fields:\n" +
           fieldNameText + "\n" + valueText + "\n" + "field \"" + categoryText + "\" does not exist\n";
}

TEST(ShellTerminal, ShowsControlCharactersOfLabelsNamesAndValuesEscaped)
{
    const Testing::TemporaryDirectory directory;
    ShellTesting::writeStore(directory.file("store.cskpr"), "", fillHostileTree);
    const auto result = Testing::runProcessOnTerminal(CASKET_EXECUTABLE, {"interactive-cli", "store.cskpr"}, script,
                                                      {{"ENABLE_ESCAPE_CODES", "0"}}, directory.path().string());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, expectedOutput(shownCategory, shownAccount, shownFieldName, shownValue));
}

TEST(ShellTerminal, WritesTheExactBytesIntoAPipe)
{
    const Testing::TemporaryDirectory directory;
    ShellTesting::writeStore(directory.file("store.cskpr"), "", fillHostileTree);
    const auto result = ShellTesting::runShell(directory.path().string(), {"store.cskpr"}, script);
    EXPECT_EQ(result.out, expectedOutput(category, account, fieldName, value));
}

} // namespace
