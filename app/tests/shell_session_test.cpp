/*
 * Drives one editing session through the real shell process and checks it from three sides: the
 * text the shell prints, the tree the store-file library reads back, and what a second shell
 * shows. The three steps share one store file in a temporary directory and depend on their order,
 * since the first run changes the passphrase with which both later steps must open the file.
 */
#include "app/tests/shellsession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShellSession, EditsSurviveSavingAndReopening)
{
    const Testing::TemporaryDirectory directory;
    const auto store = directory.file("store.cskpr");
    // The empty password leaves the store unencrypted, so the first run asks for no passphrase and
    // its input can begin with a command.
    ShellTesting::writeStore(store, "", ShellTesting::fillSampleTree);
    // Commands and the answers to their prompts share one input stream, so each answer must follow
    // its command directly. setfieldpw takes every value twice, and three fields are named "tag",
    // hence six lines after it. The new passphrase only takes effect on saving. The first q is
    // refused because of the unsaved edits; wq then writes them and ends the shell.
    const auto edit = ShellTesting::runShell(directory.path().string(), {"store.cskpr"},
                                             "mknode Work\ncd Work\nmkaccount VPN\ncd VPN\n"
                                             "setfield user\nalice\nsetfieldpw pin\n1234\n1234\n"
                                             "cd /\nrnentry Mail\nPost\nmventry Bank\nWork\ncd Work/Bank\n"
                                             "rmfield note\nsetfieldpw tag\nT1\nT1\nT2\nT2\nT3\nT3\n"
                                             "chpassphrase\nsecret\nsecret\nq\nwq\n");
    // Input comes from a pipe, so the typed answers do not appear between the prompts. cd reports
    // only the label it arrives at: "cd Work/Bank" gives "Bank", and "cd /" gives the root's own
    // label.
    EXPECT_EQ(edit.out, "file \"store.cskpr\" opened\n"
                        "node entry \"Work\" created\n"
                        "changed to \"Work\"\n"
                        "account entry \"VPN\" created\n"
                        "changed to \"VPN\"\n"
                        "enter new value: new field with value inserted\n"
                        "enter new value: \nrepeat: new field with value inserted\n"
                        "changed to \"accounts\"\n"
                        "enter new name: \nentry renamed to \"Post\"\n"
                        "enter path of new parent: \nentry moved to \"Work\"\n"
                        "changed to \"Bank\"\n"
                        "field removed\n"
                        "enter new value: \nrepeat: enter new value for 2. field (with the specified field): \n"
                        "repeat: enter new value for 3. field (with the specified field): \nrepeat: 3 values updated\n"
                        "enter new passphrase: \nconfirm new passphrase: \npassphrase changed; use save to apply\n"
                        "file modified; use q! or wq\n"
                        "file \"store.cskpr\" saved\n");

    // Renaming keeps an entry's place, so Post still comes first, while the moved Bank is appended
    // after VPN. The tag fields began as normal ones with x, y and z; setfieldpw changed their
    // type along with their values.
    EXPECT_EQ(ShellTesting::describeStore(store, "secret"), "accounts/\n"
                                                            "  Post/\n"
                                                            "    Provider\n"
                                                            "      user = bob\n"
                                                            "      password = hunter2 (password)\n"
                                                            "  a/b/\n"
                                                            "    c/\n"
                                                            "  Empty/\n"
                                                            "  Work/\n"
                                                            "    VPN\n"
                                                            "      user = alice\n"
                                                            "      pin = 1234 (password)\n"
                                                            "    Bank\n"
                                                            "      pin = 1 (password)\n"
                                                            "      pin = 2 (password)\n"
                                                            "      tag = T1 (password)\n"
                                                            "      tag = T2 (password)\n"
                                                            "      tag = T3 (password)\n");

    // The first input line now answers the passphrase prompt. Nothing is edited in this run, so a
    // single q is enough to leave.
    const auto reopened =
        ShellTesting::runShell(directory.path().string(), {"store.cskpr"}, "secret\ntree\ncd Work/VPN\nrf pin\nq\n");
    EXPECT_EQ(reopened.out, "enter passphrase: \n"
                            "file \"store.cskpr\" opened\n"
                            "accounts\n  Post\n    Provider\n  a/b\n    c\n  Empty\n  Work\n    VPN\n    Bank\n"
                            "changed to \"VPN\"\n"
                            "1234\n");
}

} // namespace
