/*
 * Feeds lines to the shell through runShell and compares everything it prints, so an additional or
 * missing line fails a test. The table runs with no store open: a line that is recognised then
 * answers with its own "no file open" message or with nothing, while any other line gives "command
 * is unknown", which shows how it was matched. The help tests share helpTable and differ in the
 * escape codes around the header.
 */
#include "app/tests/shellsession.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ShellTesting::runShell;

// One session: the lines typed, and the complete output they lead to.
struct DispatchCase
{
    const char *name;
    // Most rows end with q, so that the session does not depend on the end of the input. The
    // quitting rows put pwd last instead: if the shell went on, it would print "no file open" and
    // the row would fail.
    const char *input;
    // Holds the replies only, neither a prompt nor the typed lines.
    const char *output;
};

// Lines typed with no store open; each case shows how a line is matched.
constexpr DispatchCase dispatchCases[] = {
    {"EmptyLinesAreSkipped", "\n\n\nq\n", ""},
    {"BlanksAreUnknown", "   \nq\n", "command is unknown\n"},
    {"UpperCaseIsUnknown", "LS\nq\n", "command is unknown\n"},
    {"TrailingBlankAfterExactCommandIsUnknown", "ls \nq\n", "command is unknown\n"},
    {"ShortFormOfCloseFromTheHelpIsUnknown", "cl\nq\n", "command is unknown\n"},
    {"BeginningOfACommandIsUnknown", "mk\nq\n", "command is unknown\n"},
    {"ArgumentCommandAloneIsMissingItsParameter", "o\ncd\nrf\nmkn\nq\n",
     "parameter is missing\nparameter is missing\nparameter is missing\nparameter is missing\n"},
    {"ArgumentCommandWithOneBlankIsMissingItsParameter", "open \nrmentry \nsp \nq\n",
     "parameter is missing\nparameter is missing\nparameter is missing\n"},
    {"RmentryAloneRemovesTheCurrentEntry", "rmentry\nrme\nq\n",
     "can not remove entry; no file open\ncan not remove entry; no file open\n"},
    {"ReadfieldShortFormReads", "rf user\nq\n", "can not read field; no file open\n"},
    {"RmfieldHasNoShortForm", "rmfield user\nq\n", "can not remove field; no file open\n"},
    {"SetfieldpwIsNotSetfield", "setfieldpw pin\nsetfield pin\nq\n",
     "can not set field; no file open\ncan not set field; no file open\n"},
    {"ClearWritesNothingToAPipe", "clear\nc\nq\n", ""},
    {"QuitWithoutFileQuits", "quit\npwd\n", ""},
    {"ForcedQuitQuits", "q!\npwd\n", ""},
    {"WqWithoutFileRefusesToSaveAndQuits", "wq\npwd\n", "nothing to save; no file opened or created\n"},
    {"EndOfInputQuits", "pwd", "no file open\n"},
    {"EndOfInputWithoutAnyLineQuits", "", ""},
};

class ShellDispatch : public testing::TestWithParam<DispatchCase>
{};

// An unknown command or a missing parameter is reported on standard output and does not change the
// exit code, so err stays empty and the code is 0 for each row.
TEST_P(ShellDispatch, PrintsExactly)
{
    // A fresh directory for each row, so nothing that one session leaves behind can reach another.
    const Testing::TemporaryDirectory directory;
    const auto result = runShell(directory.path().string(), {}, GetParam().input);
    EXPECT_EQ(result.out, GetParam().output);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

// Testing::caseName supplies the test names, so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Lines, ShellDispatch, testing::ValuesIn(dispatchCases), Testing::caseName);

// The help without its header, which is kept apart because its bold sequences depend on the escape
// codes. Names are padded to 15 characters: "quit,q" is followed by nine blanks, "openreadonly" by
// three. The empty lines separate the groups, and one more ends the table.
constexpr const char *helpTable = "quit,q         quits the application\n"
                                  "q!             forces the application to quit\n"
                                  "wq             saves the current file and quits the application\n"
                                  "clear,c        clears the console\n"
                                  "\n"
                                  "create,cr      creates a new file at the specified path\n"
                                  "openreadonly   opens the specified file (read-only)\n"
                                  "open,o         opens the specified file\n"
                                  "close,cl       closes the currently opened file\n"
                                  "\n"
                                  "save,w         saves the currently opened file\n"
                                  "chpassphrase   changes the passphrase\n"
                                  "rmpassphrase   removes the passphrase\n"
                                  "\n"
                                  "pwd            prints the path of the current entry\n"
                                  "cd             changes the current entry\n"
                                  "ls             lists the entries/fields of the current entry\n"
                                  "tree,t         shows all child entries of the current entry\n"
                                  "mknode,mkn     creates a node entry with the specified label in the current entry\n"
                                  "mkaccount,mka  creates an account entry with the specified label in the current "
                                  "entry\n"
                                  "rmentry,rme    removes the entry specified by its path\n"
                                  "rnentry,rne    renames the entry specified by its path\n"
                                  "mventry,me     moves the entry specified by its path\n"
                                  "\n"
                                  "readfield,rf   reads the specified field of the current account\n"
                                  "setfield,sf    sets the specified field of the current account\n"
                                  "setfieldpw,sp  sets the specified password field of the current account\n"
                                  "rmfield,rf     removes the specified field of the current account\n"
                                  "\n";

// A new command, or a changed description, needs its line in helpTable.
TEST(ShellHelp, ListsEveryCommandInPlainText)
{
    const Testing::TemporaryDirectory directory;
    // "help" and "?" have to print the same text, hence the doubled text expected below.
    const auto result = runShell(directory.path().string(), {}, "help\n?\nq\n");
    const std::string help = std::string("Command:       Description: \n") + helpTable;
    EXPECT_EQ(result.out, help + help);
}

// Only the header changes with escape codes; the table must come out as in the plain case.
TEST(ShellHelp, SetsTheHeaderInBoldWithEscapeCodes)
{
    const Testing::TemporaryDirectory directory;
    // The last argument switches the escape codes on.
    const auto result = runShell(directory.path().string(), {}, "help\nq\n", true);
    // The reset follows the header's line end, so it stands at the start of the table's first
    // line.
    EXPECT_EQ(result.out, std::string("\x1b[1mCommand:       Description: \n\x1b[0m") + helpTable);
}

} // namespace
