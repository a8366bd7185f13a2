/*
 * Runs the interactive shell on scripted input and compares its whole transcript, often together
 * with the store left on disk. Each test works in a temporary directory of its own, puts its store
 * there before the shell starts and looks at it again once runShell has returned. Typed input is
 * not part of the transcript, so the reply to an answer stands on the same line as the question. A
 * closing "pwd" serves two ends: while the shell runs it shows whether a file is open, and after a
 * successful quit its missing reply shows that the process has ended.
 */
#include "app/tests/shellsession.h"
#include "storefile/format/recordlayout.h"
#include "testing/casename.h"
#include "testing/generatedtree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using ShellTesting::describeStore;
using ShellTesting::runShell;
using ShellTesting::writeStore;
using Testing::readFile;
using Testing::writeFile;

// GoogleTest builds a new fixture for each test, so stores of the same name in different tests
// never meet, while several shell runs within one test share their files.
class ShellFile : public testing::Test
{
protected:
    std::string file(const std::string &name) const { return directory.file(name); }
    // Returns after the shell has ended, so the store can be inspected at once. runShell already
    // fails the test on a non-zero exit code or output on standard error, which is why most tests
    // compare only out.
    Testing::ProcessResult shell(const std::vector<std::string> &words, std::string_view input) const
    {
        return runShell(directory.path().string(), words, input);
    }

    Testing::TemporaryDirectory directory;
};

TEST_F(ShellFile, CreateSaveAndReopen)
{
    // The "q" needs no "!" here, because the "w" before it has saved the new node.
    auto result = shell({}, "cr store.cskpr\nmknode Mail\nw\nq\n");
    EXPECT_EQ(result.out, "file \"store.cskpr\" created and opened\n"
                          "node entry \"Mail\" created\n"
                          "file \"store.cskpr\" saved\n");
    EXPECT_EQ(result.exitCode, 0);
    // Compares for equality, so even one additional bit, as in 0640, fails the test.
    EXPECT_EQ(std::filesystem::status(file("store.cskpr")).permissions(), static_cast<std::filesystem::perms>(0600));

    result = shell({"store.cskpr"}, "tree\nq\n");
    // A second process reads what the first one wrote. The shell's "tree" shows bare labels,
    // whereas describeStore marks nodes with a slash.
    EXPECT_EQ(result.out, "file \"store.cskpr\" opened\naccounts\n  Mail\n");
    EXPECT_EQ(describeStore(file("store.cskpr")), "accounts/\n  Mail/\n");
}

TEST_F(ShellFile, FileArgumentAsOptionOpensToo)
{
    writeStore(file("store.cskpr"), "");
    // There is no "q" in this input: the end of input alone must end the shell with exit code 0,
    // which runShell checks.
    EXPECT_EQ(shell({"--file", "store.cskpr"}, "pwd\n").out, "file \"store.cskpr\" opened\naccounts: /\n");
}

TEST_F(ShellFile, CreateFailureLeavesNoFileOpen)
{
    // The parent directory does not exist, so creating fails; "pwd" then shows that no
    // half-created file counts as open.
    EXPECT_EQ(shell({}, "cr missing/store.cskpr\npwd\n").out,
              "IO error occured when creating file \"missing/store.cskpr\"\n"
              "_wopen failed: No such file or directory\n"
              "no file open\n");
}

TEST_F(ShellFile, PathsThatNameNoRegularFileAreRefused)
{
    // A FIFO of the test's own stands for a device: opening it must neither block nor replace it.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    // Built by count, because a string made from the literal "\0" would end at its first byte and
    // be empty.
    const std::string nul(1, '\0');
    // Only the failed open asks a question, so the single "n" answers "or fifo" and the next line
    // is a command again. The name with the NUL must come back whole in the message.
    EXPECT_EQ(shell({}, "cr fifo\nor fifo\nn\ncr a" + nul + "b\npwd\n").out,
              "IO error occured when creating file \"fifo\"\n"
              "_wopen failed: Not a regular file\n"
              "IO error occured when opening file \"fifo\"\n"
              "_wopen failed: Not a regular file\n"
              "Retry opening? [Y/n] "
              "IO error occured when creating file \"a" +
                  nul +
                  "b\"\n"
                  "_wopen failed: Invalid argument\n"
                  "no file open\n");
    EXPECT_TRUE(std::filesystem::is_fifo(file("fifo")));
    // A path cut at its NUL, as C functions read it, would have created "a".
    EXPECT_FALSE(std::filesystem::exists(file("a")));
}

TEST_F(ShellFile, CreatingLeavesAnExistingFileAloneUntilTheFirstSave)
{
    writeFile(file("store.cskpr"), "old bytes");
    // A newly created file does not count as modified: plain "q" is accepted. The old content is
    // no store either, so creating can not depend on reading it.
    EXPECT_EQ(shell({}, "cr store.cskpr\nq\n").out, "file \"store.cskpr\" created and opened\n");
    EXPECT_EQ(readFile(file("store.cskpr")), "old bytes");
}

struct RetryCase
{
    const char *name;
    // The complete standard input. The file is named as an argument, so the first line already
    // answers the question.
    const char *answers;
    // A std::string rather than a pointer, because the expected texts are joined from
    // retryQuestion when the program starts.
    std::string output;
};

// Must stay above retryCases: both are initialised at start-up in the order of their definition,
// and the table reads this string. It holds what one failed attempt prints and ends without a line
// break, so two attempts are simply the string twice.
const std::string retryQuestion = "IO error occured when opening file \"missing.cskpr\"\n"
                                  "_wopen failed: No such file or directory\n"
                                  "Retry opening? [Y/n] ";

// Answers to "Retry opening?" after opening a missing file, then "pwd" (when the input goes on).
const RetryCase retryCases[] = {
    {"EmptyAnswerRetries", "\nn\npwd\n", retryQuestion + retryQuestion + "no file open\n"},
    {"YesRetries", "y\nn\npwd\n", retryQuestion + retryQuestion + "no file open\n"},
    {"InvalidAnswerAsksAgain", "x\nn\npwd\n", retryQuestion + "Please enter [y] or [n]: no file open\n"},
    {"NoGivesUp", "n\npwd\n", retryQuestion + "no file open\n"},
    {"EndOfInputGivesUp", "", retryQuestion},
};

class ShellRetry : public testing::TestWithParam<RetryCase>
{};

TEST_P(ShellRetry, AnswersTheQuestion)
{
    const Testing::TemporaryDirectory directory;
    // The directory stays empty, so each retry fails in the same way and the number of questions
    // depends on the answers alone.
    const auto result = runShell(directory.path().string(), {"missing.cskpr"}, GetParam().answers);
    EXPECT_EQ(result.out, GetParam().output);
    // Giving up on the file is no error of the shell, not even when the input ends at the
    // question.
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ShellRetry, testing::ValuesIn(retryCases), Testing::caseName);

struct OpenFailureCase
{
    const char *name;
    // Binary content is built with an explicit length, since it holds zero bytes at which a plain
    // literal would be cut. TruncatedPayload has 11 bytes in its first literal and 4 in its
    // second, 15 in all; the two are separate because "acc" consists of hex digits that would
    // otherwise extend the escape \x88.
    std::string bytes;
    const char *input; // the passphrase, then the answer to the retry question
    // Holds only the text before the retry question; the test appends the question and the reply
    // to "pwd".
    const char *output;
};

// The two lines of each way opening a store fails, answered with "n". A wrong passphrase shows
// OpenSSL's own error text (OpenSSL 3's wording of the padding failure).
const OpenFailureCase openFailureCases[] = {
    {"EmptyFile", "", "n\n",
     "IO error occured when opening file \"bad.cskpr\"\n"
     "File is empty.: iostream error\n"},
    {"BadSignature", std::string("qorx\x03\0\0\0\0", 9) + "rest", "n\n",
     "error occured when parsing file \"bad.cskpr\"\n"
     "Signature not present.\n"},
    {"UnknownVersion", std::string("qorv\x07\0\0\0\0", 9) + "rest", "n\n",
     "error occured when parsing file \"bad.cskpr\"\n"
     "Version \"7\" is unknown. Only versions 0 to 6 are supported.\n"},
    {"TruncatedPayload",
     std::string("qorv\x03\0\0\0\0\0\x88"
                 "acco",
                 15),
     "n\n",
     "error occured when parsing file \"bad.cskpr\"\n"
     "The file seems to be truncated.\n"},
    {"WrongPassphrase", ShellTesting::fixedEncryptedStore("secret"), "wrong\nn\n",
     "enter passphrase: \n"
     "error occured when decrypting file \"bad.cskpr\"\n"
     "error:1C800064:Provider routines::bad decrypt\n"},
    {"EmptyPassphrase", ShellTesting::fixedEncryptedStore("secret"), "\nn\n",
     "enter passphrase: \n"
     "you did not enter a passphrase\n"
     "error occured when decrypting file \"bad.cskpr\"\n"
     "error:1C800064:Provider routines::bad decrypt\n"},
};

class ShellOpenFailure : public testing::TestWithParam<OpenFailureCase>
{};

TEST_P(ShellOpenFailure, ReportsAndAsksToRetry)
{
    const Testing::TemporaryDirectory directory;
    writeFile(directory.file("bad.cskpr"), GetParam().bytes);
    // For WrongPassphrase the script becomes "o bad.cskpr", "wrong", "n", "pwd". The unencrypted
    // cases ask for no passphrase, so their "n" goes straight to the retry question.
    const auto result =
        runShell(directory.path().string(), {}, std::string("o bad.cskpr\n") + GetParam().input + "pwd\n");
    EXPECT_EQ(result.out, std::string(GetParam().output) + "Retry opening? [Y/n] no file open\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, ShellOpenFailure, testing::ValuesIn(openFailureCases), Testing::caseName);

TEST_F(ShellFile, RetryWithTheRightPassphraseOpens)
{
    // Fixed bytes matter here: with a random initialisation vector a wrong key would now and then,
    // about once in 256 times, leave padding that looks valid, and the error would differ.
    writeFile(file("store.cskpr"), ShellTesting::fixedEncryptedStore("secret"));
    // The empty line between the passphrases answers the retry question with its default, yes. The
    // retry asks for the passphrase anew instead of using "wrong" again.
    EXPECT_EQ(shell({"store.cskpr"}, "wrong\n\nsecret\npwd\n").out,
              "enter passphrase: \n"
              "error occured when decrypting file \"store.cskpr\"\n"
              "error:1C800064:Provider routines::bad decrypt\n"
              "Retry opening? [Y/n] enter passphrase: \n"
              "file \"store.cskpr\" opened\n"
              "accounts: /\n");
}

TEST_F(ShellFile, OpenAndCreateWhileAFileIsOpenNameTheOpenFile)
{
    writeStore(file("a.cskpr"), "");
    writeStore(file("b.cskpr"), "");
    // The opening message repeats the argument as typed, but the later refusals show the path
    // without "file:". All three refused commands leave a.cskpr open, as "pwd" confirms.
    EXPECT_EQ(shell({}, "o file:a.cskpr\no b.cskpr\nor b.cskpr\ncr b.cskpr\npwd\n").out,
              "file \"file:a.cskpr\" opened\n"
              "file \"a.cskpr\" currently open; close first\n"
              "file \"a.cskpr\" currently open; close first\n"
              "file \"a.cskpr\" currently open; close first\n"
              "accounts: /\n");
}

TEST_F(ShellFile, OpenArgumentIsEverythingAfterTheFirstBlank)
{
    writeStore(file(" lead.cskpr"), "");
    // The first blank ends the command and the second belongs to the name, so the file opened is "
    // lead.cskpr".
    EXPECT_EQ(shell({}, "o  lead.cskpr\n").out, "file \" lead.cskpr\" opened\n");
}

TEST_F(ShellFile, CloseDropsChangesWithoutAsking)
{
    writeStore(file("store.cskpr"), "");
    // The first and third "close" find nothing open; the second drops node x without a question.
    // With no file open "q" ends the shell at once, so "pwd" gets no reply.
    EXPECT_EQ(shell({}, "close\no store.cskpr\nmknode x\nclose\nclose\nq\npwd\n").out, "no file was opened\n"
                                                                                       "file \"store.cskpr\" opened\n"
                                                                                       "node entry \"x\" created\n"
                                                                                       "file closed\n"
                                                                                       "no file was opened\n");
    EXPECT_EQ(describeStore(file("store.cskpr")), "accounts/\n");
}

TEST_F(ShellFile, QuitGuardsChanges)
{
    writeStore(file("store.cskpr"), "");
    // Both "q" and "quit" are refused while node x is unsaved; "q!" then leaves without saving it.
    EXPECT_EQ(shell({"store.cskpr"}, "mknode x\nq\nquit\nq!\npwd\n").out, "file \"store.cskpr\" opened\n"
                                                                          "node entry \"x\" created\n"
                                                                          "file modified; use q! or wq\n"
                                                                          "file modified; use q! or wq\n");
    EXPECT_EQ(describeStore(file("store.cskpr")), "accounts/\n");
}

TEST_F(ShellFile, WqSavesAndQuits)
{
    writeStore(file("store.cskpr"), "");
    EXPECT_EQ(shell({"store.cskpr"}, "mknode x\nwq\npwd\n").out, "file \"store.cskpr\" opened\n"
                                                                 "node entry \"x\" created\n"
                                                                 "file \"store.cskpr\" saved\n");
    EXPECT_EQ(describeStore(file("store.cskpr")), "accounts/\n  x/\n");
}

TEST_F(ShellFile, SavingClearsTheModifiedMark)
{
    writeStore(file("store.cskpr"), "");
    // The unforced "q" right after "w" is the actual check: a mark left standing would add the
    // "file modified" line.
    EXPECT_EQ(shell({"store.cskpr"}, "mknode x\nw\nq\npwd\n").out, "file \"store.cskpr\" opened\n"
                                                                   "node entry \"x\" created\n"
                                                                   "file \"store.cskpr\" saved\n");
}

// Lets files written by children grow to at most limit bytes while it lives; a longer write fails
// with EFBIG the way a full disk fails. The children get SIGXFSZ with its default action, which ends
// the process: the shell must ignore it itself.
class FileSizeLimit
{
public:
    // The limit holds for the test process as well, since children inherit it from there. Keep the
    // object's scope to the shell run and write fixtures before it.
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        // An ignored signal stays ignored in a started program. Without this line a test run begun
        // with SIGXFSZ ignored would pass that on and hide a shell that does not ignore it itself.
        m_previousHandler = std::signal(SIGXFSZ, SIG_DFL);
        // Only the soft limit drops. The hard limit stays, because an unprivileged process could
        // not raise it again in the destructor.
        const rlimit limited{limit, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, possibly while another object
    // still relies on them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(ShellFile, FailedSaveKeepsTreePathAndChanges)
{
    writeStore(file("store.cskpr"), "");
    const auto before = readFile(file("store.cskpr"));
    // Declared outside the block so that the limit is lifted before the checks run.
    Testing::ProcessResult result;
    {
        // Eight bytes are fewer than the nine header bytes of the fixtures above, so no save can
        // get through.
        const FileSizeLimit limit(8);
        // The failed "wq" must not quit: the commands after it still get replies. "q" is then
        // refused and "tree" still shows Mail, so both the modified mark and the change have
        // survived two failures.
        result = shell({"store.cskpr"}, "mknode Mail\nwq\nw\nq\ntree\nq!\n");
    }
    const std::string failure = "IO error occured when saving file \"store.cskpr\"\n"
                                "writing temporary file: File too large\n"
                                "file has not been saved; the changes are kept\n";
    EXPECT_EQ(result.out, "file \"store.cskpr\" opened\n"
                          "node entry \"Mail\" created\n" +
                              failure + failure +
                              "file modified; use q! or wq\n"
                              "accounts\n"
                              "  Mail\n");
    EXPECT_EQ(readFile(file("store.cskpr")), before);
    // Nothing but the store is left behind.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(directory.path()), std::filesystem::directory_iterator()), 1);
}

// A store at the loader's entry limit opens; one entry more must not be saved, or the store would
// never open again. The save fails before the disk is touched and the changes stay for the user.
TEST_F(ShellFile, SaveBeyondTheLoadersEntryLimitFailsAndKeepsTheChanges)
{
    // Fills the store exactly to the limit, so that the one account added by the shell is the
    // entry too many.
    writeStore(file("store.cskpr"), "",
               [](Io::NodeEntry &root) { Testing::fillGeneratedTree(root, Io::RecordLayout::maximumEntries); });
    const auto before = readFile(file("store.cskpr"));
    // "save" and "wq" fail alike, and "cd extra" proves that the new account is still in the tree.
    const auto result = shell({"store.cskpr"}, "mkaccount extra\nsave\nwq\nq\ncd extra\npwd\nq!\n");
    const std::string failure = "Entry count exceeds limit.\n"
                                "file has not been saved; the changes are kept\n";
    EXPECT_EQ(result.out, "file \"store.cskpr\" opened\n"
                          "account entry \"extra\" created\n" +
                              failure + failure +
                              "file modified; use q! or wq\n"
                              "changed to \"extra\"\n"
                              "accounts: /extra\n");
    // Compares inside EXPECT_TRUE, so a failure prints the short message instead of two large
    // stores.
    EXPECT_TRUE(readFile(file("store.cskpr")) == before) << "the store on disk changed";
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(directory.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(ShellFile, ReadOnlyOpenStillSaves)
{
    writeStore(file("store.cskpr"), "");
    // "or" restricts neither editing nor saving: "w" writes back to the same path.
    EXPECT_EQ(shell({}, "or store.cskpr\nmknode x\nw\nq\n").out, "file \"store.cskpr\" opened\n"
                                                                 "node entry \"x\" created\n"
                                                                 "file \"store.cskpr\" saved\n");
    EXPECT_EQ(describeStore(file("store.cskpr")), "accounts/\n  x/\n");
}

TEST_F(ShellFile, PassphraseCommandsWithoutFile)
{
    // Neither command may prompt without a file; a prompt would swallow the next command as its
    // answer.
    EXPECT_EQ(shell({}, "chpassphrase\nrmpassphrase\nq\n").out, "can not set passphrase; no file opened or created\n"
                                                                "nothing to remove; no file opened or created\n");
}

TEST_F(ShellFile, ChangedPassphraseEncryptsTheNextSave)
{
    writeStore(file("store.cskpr"), "");
    // A new passphrase counts as a change, hence the refused "q". It reaches the disk only with
    // "wq".
    EXPECT_EQ(shell({"store.cskpr"}, "chpassphrase\nsecret\nsecret\nq\nwq\n").out,
              "file \"store.cskpr\" opened\n"
              "enter new passphrase: \n"
              "confirm new passphrase: \n"
              "passphrase changed; use save to apply\n"
              "file modified; use q! or wq\n"
              "file \"store.cskpr\" saved\n");
    EXPECT_EQ(describeStore(file("store.cskpr"), "secret"), "accounts/\n");
    // The passphrase prompt shows that the saved file really is encrypted.
    EXPECT_EQ(shell({"store.cskpr"}, "secret\npwd\n").out,
              "enter passphrase: \nfile \"store.cskpr\" opened\naccounts: /\n");
}

TEST_F(ShellFile, MismatchedPassphraseChangesNothing)
{
    writeStore(file("store.cskpr"), "");
    // The two entries differ only in the case of the last letter. The plain "q" passes, so a
    // failed change does not mark the file as modified.
    EXPECT_EQ(shell({"store.cskpr"}, "chpassphrase\nsecret\nsecreT\nq\n").out, "file \"store.cskpr\" opened\n"
                                                                               "enter new passphrase: \n"
                                                                               "confirm new passphrase: \n"
                                                                               "phrases do not match\n"
                                                                               "passphrase has not changed\n");
}

TEST_F(ShellFile, EmptyNewPassphraseKeepsTheEncryption)
{
    writeStore(file("store.cskpr"), "secret");
    // An empty first entry ends the dialogue without asking for confirmation, so the next line,
    // "w", is read as a command again.
    EXPECT_EQ(shell({"store.cskpr"}, "secret\nchpassphrase\n\nw\nq\n").out, "enter passphrase: \n"
                                                                            "file \"store.cskpr\" opened\n"
                                                                            "enter new passphrase: \n"
                                                                            "you did not enter a passphrase\n"
                                                                            "passphrase has not changed\n"
                                                                            "file \"store.cskpr\" saved\n");
    EXPECT_EQ(describeStore(file("store.cskpr"), "secret"), "accounts/\n");
}

TEST_F(ShellFile, RemovedPassphraseSavesInTheClear)
{
    writeStore(file("store.cskpr"), "secret");
    // The second "rmpassphrase" finds nothing to remove, so removal takes effect in the open
    // session at once, although the file changes only with "wq".
    EXPECT_EQ(shell({"store.cskpr"}, "secret\nrmpassphrase\nrmpassphrase\nq\nwq\n").out,
              "enter passphrase: \n"
              "file \"store.cskpr\" opened\n"
              "passphrase removed; use save to apply\n"
              "nothing to remove; no passphrase present on current file\n"
              "file modified; use q! or wq\n"
              "file \"store.cskpr\" saved\n");
    // Opening without a passphrase prompt shows that the saved store is no longer encrypted.
    EXPECT_EQ(shell({"store.cskpr"}, "pwd\n").out, "file \"store.cskpr\" opened\naccounts: /\n");
}

} // namespace
