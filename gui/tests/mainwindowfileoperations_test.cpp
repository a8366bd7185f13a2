/*
 * Drives the main window through opening, creating, saving, exporting and closing stores, and
 * compares what the user is shown with what lies on disk. A dialog blocks the call that shows it,
 * so a test queues its answers, in the order the dialogs come, before it makes the call.
 * Afterwards the answerer tells which texts it saw, while title, tree, status bar and recent files
 * are read from the window. Files are checked apart from the window, by their bytes or by loading
 * them into a new store object. Where the user or the memory limit must differ, the window is
 * worked in a child process, which reports back by exit code and message.
 */
#include "gui/tests/dialoganswers.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"

#include "storefile/format/recordlayout.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "testing/childprocess.h"
#include "testing/generatedtree.h"
#include "testing/gui/screenshot.h"
#include "testing/processrunner.h"
#include "testing/temporarydirectory.h"
#include "testing/writestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMetaObject>
#include <QTreeView>

#include <cstdint>
#include <filesystem>

#include <string>
#include <unistd.h>

namespace {

using Testing::MainWindowTest;
using Testing::ModalAnswerer;

// The title's last part once a store has been shown. A window that has shown none yet has the
// form's shorter title, without the part in brackets, so tests of a failed first open compare with
// that instead.
constexpr const char *appTitle = "Casket Keeper (Qt 6)";

// Room above what the window holds when memory is limited: enough to show a message box and open a
// small store, far less than a large store's tree or a save's image.
constexpr std::uint64_t memoryHeadroom = 64u << 20;

// Holds a window without a store at the start of each test, together with the answerer for its
// dialogs. GoogleTest makes a new fixture for each test, so no queued answers or seen texts pass
// from one test to the next.
class FileOperations : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
    }

    // "NAME - DIR - Casket Keeper (Qt 6)" of a file in the test's directory, "*" in front when modified.
    QString titleOf(const QString &name, bool modified = false, const QString &suffix = QString()) const
    {
        // With "store.cskpr" and modified set this gives "*store.cskpr - DIR - " and the
        // application title. All five values go into one arg call, which fills the places in a
        // single pass; in a chain of calls a "%1" inside a file name or directory would be filled
        // as well.
        return QStringLiteral("%1%2%3 - %4 - %5")
            .arg(modified ? QStringLiteral("*") : QString(), name, suffix, directory.path(), QLatin1String(appTitle));
    }
    // The labels of the tree's top level and the children of its first row.
    QStringList treeLabels() const
    {
        // Goes by the view's model, so it gives the rows the user can see. A window without a
        // store gives an empty list, which the tests of failed opens rely on.
        const QAbstractItemModel *model = widget<QTreeView>("treeView")->model();
        QStringList labels;
        if (model->rowCount() == 0) {
            return labels;
        }
        const QModelIndex root = model->index(0, 0);
        labels << root.data().toString();
        // Stops one level below the root: the sample store gives "accounts", "Banking" and "Mail",
        // but not "Online banking", which lies under "Banking".
        for (int row = 0; row < model->rowCount(root); ++row) {
            labels << model->index(row, 0, root).data().toString();
        }
        return labels;
    }
    QStringList recentFiles() const
    {
        QStringList paths;
        // Entries show their path ("&" doubled); the clearing item after a separator is no entry.
        for (QAction *entry : widget<QMenu>("menuRecent")->actions()) {
            if (entry->isSeparator()) {
                break;
            }
            // The menu doubles an ampersand so that it isn't taken for a shortcut mark; undoing
            // this makes the entry comparable with a plain path. The text is a copy, so the menu
            // itself stays as it is.
            paths << entry->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        }
        return paths;
    }
    // Reads the file into a store object of its own. A check through this sees what a save really
    // wrote, not what the window still holds in memory.
    static Io::Vellum loaded(const QString &path, const std::string &password)
    {
        Io::Vellum store(path.toStdString(), password);
        store.load();
        return store;
    }
    // Calls the window's slot by name. It makes the store count as changed without touching the
    // tree, so a sample store saved afterwards still has its two categories. A failed assertion
    // here leaves this helper alone; the test that called it runs on.
    void markChanged() { ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "setSomethingChanged")); }

    // Answers are used up in the order they were queued, and seenTexts keeps the dialogs' texts in
    // the same order. A password or file dialog takes a place there too, so an error box after one
    // has index 1.
    ModalAnswerer answerer;
};

// No answer is queued, and the count of zero shows that no dialog came up. Saving becomes possible
// with the open.
TEST_F(FileOperations, OpensAPlainStoreWithoutAskingForAPassword)
{
    const QString path = file(QStringLiteral("plain.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    EXPECT_TRUE(window->openFile(path));
    EXPECT_EQ(answerer.answeredCount(), 0);
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("plain.cskpr")));
    EXPECT_EQ(statusMessage(), QStringLiteral("The password list has been load."));
    // The parentheses around the list are needed: the preprocessor doesn't treat braces as
    // grouping, so the commas would split the list into several macro arguments.
    EXPECT_EQ(treeLabels(), (QStringList{"accounts", "Banking", "Mail"}));
    EXPECT_TRUE(widget<QTreeView>("treeView")
                    ->isExpanded(widget<QTreeView>("treeView")
                                     ->model()
                                     ->index(0, 0, widget<QTreeView>("treeView")->model()->index(0, 0))))
        << "Banking is expanded by default";
    EXPECT_TRUE(action("actionSave")->isEnabled());
}

TEST_F(FileOperations, OpensAnEncryptedStoreWithThePasswordDialog)
{
    const QString path = file(QStringLiteral("secret.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "correct horse");
    QString dialog;
    // The text of the dialog is put into the variable when the dialog is answered, so it can be
    // read only after openFile has returned.
    Testing::answerPassword(answerer, QStringLiteral("correct horse"), &dialog);
    EXPECT_TRUE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    // The captured text begins with the dialog's title and a line break; the label that names the
    // file comes after that.
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("Opening file - Casket Keeper (Qt 6)\n"))) << dialog.toStdString();
    EXPECT_TRUE(dialog.contains(QStringLiteral("Enter the password to open the file \"%1\"").arg(path)))
        << dialog.toStdString();
    EXPECT_EQ(treeLabels(), (QStringList{"accounts", "Banking", "Mail"}));
    EXPECT_EQ(recentFiles(), QStringList{path});
}

// The path must appear in the prompt exactly as it is. Were it taken as rich text, the tags would
// vanish from the label and the user couldn't tell which file is meant.
TEST_F(FileOperations, ThePasswordPromptShowsAPathThatLooksLikeMarkupAsText)
{
    const QString path = file(QStringLiteral("<b>x</b> & y.cskpr"));
    // The slash of the closing tag separates directories, so the name is really a directory ending
    // in "x<" with a file starting with "b>" in it. The directory has to exist before the store
    // can be written.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    Testing::writeSampleStore(path.toStdString(), "pw");
    QString dialog;
    Testing::answerPassword(answerer, QStringLiteral("pw"), &dialog);
    EXPECT_TRUE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(dialog.contains(QStringLiteral("Enter the password to open the file \"%1\"").arg(path)))
        << dialog.toStdString();
}

// Goes round the loop twice: password, error box with Retry, password, error box with Cancel. The
// four texts have the indices 0 to 3, so the error boxes are 1 and 3.
TEST_F(FileOperations, WrongPasswordOffersRetryThenCancel)
{
    const QString path = file(QStringLiteral("secret.cskpr"));
    Testing::writeSampleStoreRejecting(path.toStdString(), "right", {"wrong", "still wrong"});
    Testing::answerPassword(answerer, QStringLiteral("wrong"));
    answerer.answer(QStringLiteral("Retry"));
    Testing::answerPassword(answerer, QStringLiteral("still wrong"));
    answerer.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    // Fatal, because the checks below use indices up to 3 without a bounds check of their own.
    ASSERT_EQ(answerer.seenTexts().size(), 4);
    EXPECT_TRUE(answerer.seenTexts()[1].startsWith(QStringLiteral("The file couldn't be decrypted.\nOpenSSL error "
                                                                  "queue: ")))
        << answerer.seenTexts()[1].toStdString();
    // The status bar keeps the text of the last error box, the one that was cancelled.
    EXPECT_EQ(statusMessage(), answerer.seenTexts()[3]);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Casket Keeper")) << "the form's title until a store is shown";
    EXPECT_TRUE(treeLabels().isEmpty());
    EXPECT_FALSE(action("actionSave")->isEnabled());
}

// A first wrong password must leave nothing behind that spoils the second attempt: one call of
// openFile covers both, and it returns true.
TEST_F(FileOperations, RetryWithTheRightPasswordOpens)
{
    const QString path = file(QStringLiteral("secret.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "right");
    Testing::answerPassword(answerer, QStringLiteral("wrong"));
    answerer.answer(QStringLiteral("Retry"));
    Testing::answerPassword(answerer, QStringLiteral("right"));
    EXPECT_TRUE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(treeLabels(), (QStringList{"accounts", "Banking", "Mail"}));
}

// Giving up at the password dialog is not treated as a wrong password: no error box with Retry
// follows that would need an answer. Title and save action stay as they were before the attempt.
TEST_F(FileOperations, CancelledPasswordDialogOpensNothing)
{
    const QString path = file(QStringLiteral("secret.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "right");
    Testing::answerPasswordAbort(answerer);
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_FALSE(action("actionSave")->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Casket Keeper"));
}

// A file size next to the limit, and whether the window asks before it reads a file of that size.
struct SizeCase
{
    const char *name;
    qint64 size;
    bool asks;
};

class FileOperationsBigFile : public FileOperations, public testing::WithParamInterface<SizeCase>
{};

// openFile returns false in both cases, once because the question is declined and once because the
// file holds no store. The result can't tell them apart, so the text of the one dialog decides.
TEST_P(FileOperationsBigFile, AsksAboveTenMebibytes)
{
    // The file is opened in a block of its own, so that it is closed again before the window reads
    // it.
    const QString path = file(QStringLiteral("big.cskpr"));
    {
        QFile big(path);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Growing the empty file gives it its length without writing any data; the content reads
        // as zeros, which is no store.
        ASSERT_TRUE(big.resize(GetParam().size));
    }
    if (GetParam().asks) {
        answerer.answer(QStringLiteral("No"));
    } else {
        answerer.answer(QStringLiteral("Cancel")); // the file holds no store
    }
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    ASSERT_EQ(answerer.seenTexts().size(), 1);
    // Compares two truth values and so checks both directions: with 10485760 bytes the text must
    // be something other than the question, with 10485761 it must be the question.
    EXPECT_EQ(answerer.seenTexts()[0] ==
                  QStringLiteral("The file you want to load seems to be very big. Do you really want to open it?"),
              GetParam().asks)
        << answerer.seenTexts()[0].toStdString();
    EXPECT_FALSE(action("actionSave")->isEnabled());
}

// 10 * 1024 * 1024 is 10485760, so the first size lies exactly on the limit and passes without a
// question; the second is one byte above it.
INSTANTIATE_TEST_SUITE_P(Sizes, FileOperationsBigFile,
                         testing::Values(SizeCase{"exactlyTenMebibytes", 10485760, false},
                                         SizeCase{"oneByteMore", 10485761, true}),
                         [](const testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

// Two bytes are too few for a store. The window has to turn the failure into a box and a false
// result; an exception that left openFile would end the test.
TEST_F(FileOperations, TooShortFileIsReportedNotThrown)
{
    const QString path = file(QStringLiteral("short.cskpr"));
    {
        QFile shortFile(path);
        ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
        shortFile.write("cs");
    }
    answerer.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    // value(0) gives an empty string when nothing was seen, so a missing box shows up as a failed
    // check and not as an access beyond the list.
    EXPECT_FALSE(answerer.seenTexts().value(0).isEmpty());
    EXPECT_FALSE(action("actionSave")->isEnabled());
}

// An empty file is reported as an IO error in a box with OK, unlike the file of two bytes, whose
// box is answered with Cancel.
TEST_F(FileOperations, EmptyFileIsReportedByTheReadOnlyAttempt)
{
    const QString path = file(QStringLiteral("empty.cskpr"));
    // Creates the file with no content. The temporary object closes it at the end of this
    // statement, before the window opens it.
    QFile(path).open(QIODevice::WriteOnly);
    answerer.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->openFile(path));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(answerer.seenTexts().value(0).startsWith(
        QStringLiteral("An IO error occured when opening the specified file \"%1\": ").arg(path)))
        << answerer.seenTexts().value(0).toStdString();
    EXPECT_EQ(statusMessage(), answerer.seenTexts().value(0));
}

TEST_F(FileOperations, FileThatCannotBeWrittenOpensReadOnlyUntilASave)
{
    // The test runs as root, which may write anything: the window works as nobody in a child.
    const QString shared = file(QStringLiteral("shared"));
    // The store gets a directory of its own, whose permissions can be opened up without giving
    // others write access to the whole test directory.
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString path = shared + QStringLiteral("/store.cskpr");
    Testing::writeSampleStore(path.toStdString(), "");
    // Nobody must be able to pass through the test's directory to reach the shared one. The shared
    // one is writable for all, because creating or replacing a file needs write permission on its
    // directory, not just on the file.
    std::filesystem::permissions(directory.path().toStdString(), std::filesystem::perms(0755));
    std::filesystem::permissions(shared.toStdString(), std::filesystem::perms(0777));
    // Nobody's own file, read-only until nobody makes it writable again.
    ASSERT_EQ(::chown(path.toStdString().c_str(), Testing::nobodyId, Testing::nobodyId), 0);
    // Read-only for the owner as well. This has an effect because the window runs as nobody in the
    // child; root could write the file in spite of the mode.
    std::filesystem::permissions(path.toStdString(), std::filesystem::perms(0444));
    const QString readOnlyTitle = QStringLiteral("store.cskpr [read-only] - %1 - Casket Keeper (Qt 6)").arg(shared);
    const QString savedTitle = QStringLiteral("store.cskpr - %1 - Casket Keeper (Qt 6)").arg(shared);

    // A failed GoogleTest check in a child process isn't counted by the parent. The steps
    // therefore return a number of their own, from 1 to 4, with a message, and the parent checks
    // the outcome once at the end.
    const Testing::ChildOutcome outcome = Testing::runAsNobody([&](std::string &message) {
        if (!window->openFile(path)) {
            message = "not opened: " + statusMessage().toStdString();
            return 1;
        }
        if (window->windowTitle() != readOnlyTitle) {
            message = "title after opening: " + window->windowTitle().toStdString();
            return 2;
        }
        // The store saves only into a writable file: the user makes it writable and saves.
        std::filesystem::permissions(path.toStdString(), std::filesystem::perms(0644));
        // The sample store was written without a password, so the save asks for one; that answer
        // is queued before the OK that a failing save would need.
        markChanged();
        ModalAnswerer childAnswerer; // timers made before the fork do not run in the child
        Testing::answerNoPassword(childAnswerer);
        childAnswerer.answer(QStringLiteral("OK")); // only reached when the save fails
        if (!window->saveFile()) {
            message = "not saved: " + childAnswerer.seenTexts().join(QLatin1Char('|')).toStdString();
            return 3;
        }
        // A save that succeeds removes both the star and the read-only mark from the title.
        if (window->windowTitle() != savedTitle) {
            message = "title after saving: " + window->windowTitle().toStdString();
            return 4;
        }
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
}

// The directory changes between opening and saving. A path kept in its relative form would lead
// somewhere else by then, so the window has to make it absolute when it opens the file.
TEST_F(FileOperations, ARelativePathIsBoundAndListedAbsoluteWithItsLinksKept)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("work"))));
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("elsewhere"))));
    const QString path = file(QStringLiteral("work/a.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    // A relative link target is resolved from the directory that holds the link, here the test's
    // directory, and not from the working directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("work/a.cskpr"), file(QStringLiteral("link.cskpr"))));
    // The fixture gives the working directory back.
    ASSERT_TRUE(QDir::setCurrent(directory.path()));

    ASSERT_TRUE(window->openFile(QStringLiteral("link.cskpr")));
    ASSERT_TRUE(window->openFile(QStringLiteral("work/a.cskpr")));
    // Both names lead to the same file, yet they are listed as two entries, the latest first: the
    // path is made absolute without resolving the link.
    ASSERT_EQ(recentFiles(), (QStringList{path, file(QStringLiteral("link.cskpr"))}));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("a.cskpr - %1 - Casket Keeper (Qt 6)").arg(file("work")));

    // Saved from another working directory, the store still goes where it came from.
    ASSERT_TRUE(QDir::setCurrent(file(QStringLiteral("elsewhere"))));
    // Replaces the store by something that is none. The load below can then succeed only if the
    // save really wrote to this path.
    Testing::writeFile(path.toStdString(), "overwritten meanwhile");
    markChanged();
    Testing::answerNoPassword(answerer);
    EXPECT_TRUE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered()) << "the file was found: no question for a target";
    EXPECT_EQ(loaded(path, "").rootEntry()->children().size(), 2u);
    // This is where the relative path would lead from the new working directory.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("elsewhere/work/a.cskpr"))));
}

// One answer is queued and the complete list of texts is compared, so a report for each of the two
// attempts would fail the test. The message ends with the system's own wording for a file that
// doesn't exist.
TEST_F(FileOperations, MissingFileIsTriedTwiceAndReportedOnce)
{
    const QString path = file(QStringLiteral("missing.cskpr"));
    answerer.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->openFile(path));
    EXPECT_EQ(answerer.seenTexts(),
              QStringList{QStringLiteral("An IO error occured when opening the specified file \"%1\": _wopen failed: "
                                         "No such file or directory")
                              .arg(path)});
}

// The path of the failed open must not stay with the window. If it did, the new list would be
// saved under the missing name without a question; so the title says "Unsaved" and the missing
// file must still not exist after the save.
TEST_F(FileOperations, NewListAfterAFailedOpenIsUnsavedAndAsksForATargetFirst)
{
    const QString missing = file(QStringLiteral("missing.cskpr"));
    answerer.answer(QStringLiteral("OK"));
    ASSERT_FALSE(window->openFile(missing));
    ASSERT_TRUE(window->createFile());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Unsaved - Casket Keeper (Qt 6)"));
    EXPECT_EQ(statusMessage(), QStringLiteral("A new password list has been created."));

    const QString target = file(QStringLiteral("chosen.cskpr"));
    QString caption;
    // The save asks for the target first and for the password second, and the answers are queued
    // in that order.
    Testing::answerFileDialog(answerer, target, &caption);
    Testing::answerNoPassword(answerer);
    EXPECT_TRUE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(caption, QStringLiteral("Select where you want to save the password list"));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(loaded(target, "").rootEntry()->label(), "accounts");
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("chosen.cskpr")));
}

// Closing returns true if a store was closed. A second call finds none, warns and returns false.
TEST_F(FileOperations, CloseWithoutChangesAsksNothing)
{
    ASSERT_TRUE(window->createFile());
    EXPECT_TRUE(window->closeFile());
    EXPECT_EQ(answerer.answeredCount(), 0);
    EXPECT_EQ(statusMessage(), QStringLiteral("The password list has been closed."));
    // After a close the title is the full application title, not the shorter one from the form
    // that the window started with.
    EXPECT_EQ(window->windowTitle(), QLatin1String(appTitle));
    answerer.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->closeFile()) << "nothing left to close";
    EXPECT_EQ(answerer.seenTexts().value(0), QStringLiteral("There is no password list opened."));
}

// Cancel makes closeFile return false and leaves the store open and changed, which is why the
// second call asks again.
TEST_F(FileOperations, CloseWithChangesCancelThenSave)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    ASSERT_TRUE(window->openFile(path));
    markChanged();
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr"), true));

    answerer.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->closeFile());
    EXPECT_TRUE(action("actionSave")->isEnabled()) << "still open";

    // Save: the store has no password yet, so the save asks for one.
    answerer.answer(QStringLiteral("Save"));
    Testing::answerPassword(answerer, QStringLiteral("new password"));
    EXPECT_TRUE(window->closeFile());
    EXPECT_TRUE(answerer.allAnswered());
    // The file was plain before. That it loads with the new password shows that the save came
    // before the close and used the answer given in the dialog.
    EXPECT_EQ(loaded(path, "new password").rootEntry()->children().size(), 2u);
    EXPECT_EQ(statusMessage(), QStringLiteral("The password list has been closed."));
}

// Discard closes the store and returns true like Save does, but the file must keep its bytes.
TEST_F(FileOperations, CloseWithChangesDiscardKeepsTheFile)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    const std::string before = Testing::readFile(path.toStdString());
    ASSERT_TRUE(window->openFile(path));
    markChanged();
    answerer.answer(QStringLiteral("Discard"), [](QWidget &box) {
        EXPECT_TRUE(box.windowTitle().isEmpty() || box.windowTitle() == QLatin1String(appTitle));
    });
    EXPECT_TRUE(window->closeFile());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(Testing::readFile(path.toStdString()), before);
}

// The store was opened with its password, so the save needs no dialog. The bytes are read before
// the save, because afterwards just the backup has them.
TEST_F(FileOperations, SaveWithBackupCopiesTheOldFileFirst)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "pw");
    const std::string before = Testing::readFile(path.toStdString());
    Testing::answerPassword(answerer, QStringLiteral("pw"));
    ASSERT_TRUE(window->openFile(path));
    action("actionAlwaysCreateBackup")->setChecked(true);
    markChanged();
    EXPECT_TRUE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered()) << "the password is known";
    EXPECT_EQ(statusMessage(), QStringLiteral("The password list has been saved."));
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr")));
    // The suffix is added to the full name, so the backup lies beside the store as
    // store.cskpr.backup. Its mode 0600 lets the owner alone read it.
    const std::string backup = path.toStdString() + ".backup";
    EXPECT_EQ(Testing::readFile(backup), before);
    EXPECT_EQ(std::filesystem::status(backup).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(loaded(path, "pw").rootEntry()->children().size(), 2u);
}

// A save with backup must stop when the backup can't be made, before it touches the store;
// otherwise the old content could be lost with no copy of it.
TEST_F(FileOperations, FailingBackupLeavesTheStoreUntouched)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    const std::string before = Testing::readFile(path.toStdString());
    ASSERT_TRUE(window->openFile(path));
    // A directory of the backup's name makes writing the backup fail. Unlike removed permissions,
    // this works for root too.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".backup"))); // in the backup's way
    action("actionAlwaysCreateBackup")->setChecked(true);
    markChanged();
    Testing::answerNoPassword(answerer); // asked before the backup is made
    answerer.answer(QStringLiteral("OK"));
    EXPECT_FALSE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    // Index 0 is the password dialog, which comes before the backup; the error box is index 1.
    EXPECT_TRUE(
        answerer.seenTexts().value(1).startsWith(QStringLiteral("An IO error occured when making the backup file: ")))
        << answerer.seenTexts().value(1).toStdString();
    EXPECT_EQ(statusMessage(), answerer.seenTexts().value(1));
    EXPECT_EQ(Testing::readFile(path.toStdString()), before);
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr"), true)) << "still changed";
}

// A store at the loader's entry limit opens; one entry more must not be saved, or it would never
// open again. The window reports it like the other save failures and keeps the changes.
TEST_F(FileOperations, SaveBeyondTheLoadersEntryLimitIsReportedAndKeepsTheChanges)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    // Fills the store exactly up to the limit. It has to open without trouble, so that the account
    // added later is the single cause of the failure.
    Testing::writeStore(path.toStdString(), "pw", [](Io::NodeEntry &root) {
        Testing::fillGeneratedTree(root, Io::RecordLayout::maximumEntries);
    });
    const std::string before = Testing::readFile(path.toStdString());
    Testing::answerPassword(answerer, QStringLiteral("pw"));
    ASSERT_TRUE(window->openFile(path));
    auto *const tree = widget<QTreeView>("treeView");
    // Makes the root the current row, so that the new account goes directly below it, where the
    // last check looks for it.
    tree->setCurrentIndex(tree->model()->index(0, 0));
    // The callback runs before OK is pressed, so the name is already filled in when the dialog is
    // accepted.
    answerer.answer(QStringLiteral("OK"), [](QWidget &widget) {
        auto *const dialog = qobject_cast<QInputDialog *>(&widget);
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("extra"));
    });
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "addAccount"));
    answerer.answer(QStringLiteral("OK"), [](QWidget &box) {
        Testing::saveScreenshot(box, QStringLiteral("mainwindow-save-beyond-entry-limit"));
    });
    EXPECT_FALSE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    // Index 0 is the password on opening, 1 the name of the new account, 2 the error box. The save
    // itself asks nothing, since the password is known.
    EXPECT_EQ(answerer.seenTexts().value(2), QStringLiteral("Entry count exceeds limit."));
    EXPECT_EQ(statusMessage(), QStringLiteral("Entry count exceeds limit."));
    // Compared inside EXPECT_TRUE, so a difference is reported without printing the bytes of both
    // large files.
    EXPECT_TRUE(Testing::readFile(path.toStdString()) == before) << "the store on disk changed";
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr"), true)) << "still changed";
    const QModelIndex root = tree->model()->index(0, 0);
    // The new account is still the last row below the root: the failed save didn't roll back the
    // tree.
    EXPECT_EQ(tree->model()->index(tree->model()->rowCount(root) - 1, 0, root).data().toString(),
              QStringLiteral("extra"));
}

// A store of one account with a long value, encrypted with "pw". Its payload and a save's image are
// single blocks of about 100 MiB, which come from fresh pages: whatever earlier tests left free in
// this process's heap cannot hold them.
void writeLongValueStore(const QString &path)
{
    Testing::writeStore(path.toStdString(), "pw", [](Io::NodeEntry &root) {
        // The account is given the root as its parent and isn't adopted separately; the window
        // later shows it below "accounts".
        auto *account = new Io::AccountEntry("long", &root);
        // 96 << 20 is 100663296 bytes, while the headroom of 64 << 20 is 67108864. One block for
        // this value is already larger than what a limited process may add.
        account->fields().emplace_back(account, "notes", std::string(96u << 20, 'x'));
    });
}

// Without memory for the payload an open fails like any other, naming memory; the window goes on.
TEST_F(FileOperations, OpenWithoutEnoughMemoryIsReportedAndTheWindowGoesOn)
{
    if (!Testing::addressSpaceCanBeLimited) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory leaves no room for an address-space limit";
    }
    const QString big = file(QStringLiteral("big.cskpr"));
    const QString small = file(QStringLiteral("small.cskpr"));
    writeLongValueStore(big);
    Testing::writeSampleStore(small.toStdString(), "pw");
    const std::string before = Testing::readFile(big.toStdString());

    // The limit holds for the child, so the parent and the tests after it keep their memory. As in
    // any child, failures come back through the return code and the message.
    const auto outcome = Testing::runWithAddressSpaceHeadroom(memoryHeadroom, [&](std::string &message) {
        ModalAnswerer childAnswerer; // timers made before the fork do not run in the child
        QString seen;
        Testing::answerPassword(childAnswerer, QStringLiteral("pw"));
        // Keeps the text of the box for the comparison below, and cancels, which ends the attempt.
        childAnswerer.answer(QStringLiteral("Cancel"), [&](QWidget &box) { seen = Testing::modalText(box); });
        if (window->openFile(big)) {
            message = "opened";
            return 1;
        }
        const QString expected = QStringLiteral("Not enough memory to open the file \"%1\".").arg(big);
        if (seen != expected || statusMessage() != expected) {
            message = "reported: " + seen.toStdString() + " | " + statusMessage().toStdString();
            return 2;
        }
        // The same limited process now opens a small store. This shows that the failed attempt
        // left the window usable and gave back enough memory.
        Testing::answerPassword(childAnswerer, QStringLiteral("pw"));
        if (!window->openFile(small) || treeLabels() != QStringList{"accounts", "Banking", "Mail"}) {
            message = "the small store did not open: " + childAnswerer.seenTexts().join('|').toStdString();
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_TRUE(Testing::readFile(big.toStdString()) == before) << "the store on disk changed";
}

// The tree fits, the payload and its compressed copy on top do not: the save fails like any other,
// naming memory, and the changes stay.
TEST_F(FileOperations, SaveWithoutEnoughMemoryIsReportedAndKeepsTheChanges)
{
    if (!Testing::addressSpaceCanBeLimited) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory leaves no room for an address-space limit";
    }
    const QString path = file(QStringLiteral("store.cskpr"));
    writeLongValueStore(path);
    const std::string before = Testing::readFile(path.toStdString());
    // The store is opened before the limit is set, so its tree is already held and the headroom
    // has to cover just what the save adds.
    Testing::answerPassword(answerer, QStringLiteral("pw"));
    ASSERT_TRUE(window->openFile(path));
    markChanged();

    const auto outcome = Testing::runWithAddressSpaceHeadroom(memoryHeadroom, [&](std::string &message) {
        ModalAnswerer childAnswerer;
        QString seen;
        // No password answer comes first: it is known from opening, so the error box is the first
        // dialog in the child.
        childAnswerer.answer(QStringLiteral("OK"), [&](QWidget &box) {
            seen = Testing::modalText(box);
            Testing::saveScreenshot(box, QStringLiteral("mainwindow-save-without-memory"));
        });
        if (window->saveFile()) {
            message = "saved";
            return 1;
        }
        const QString expected = QStringLiteral("Not enough memory to save the file \"%1\".").arg(path);
        if (seen != expected || statusMessage() != expected) {
            message = "reported: " + seen.toStdString() + " | " + statusMessage().toStdString();
            return 2;
        }
        // The star in the title and the long account in the tree show that the changes can still
        // be saved later.
        if (window->windowTitle() != titleOf(QStringLiteral("store.cskpr"), true) ||
            treeLabels() != QStringList{"accounts", "long"}) {
            message = "changes lost: " + window->windowTitle().toStdString();
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.message;
    EXPECT_TRUE(Testing::readFile(path.toStdString()) == before) << "the store on disk changed";
    // Lists everything whose name begins with the store's, so a backup or a partly written file
    // named after it would be found here. The store itself must be the one match.
    EXPECT_EQ(QDir(directory.path()).entryList({QStringLiteral("store.cskpr*")}, QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("store.cskpr")});
}

// The password question has to come before any file is touched. The test cancels there twice, once
// with no backup present and once with an older one that must survive.
TEST_F(FileOperations, SaveCancelledAtThePasswordQuestionTouchesNoFileTheBackupIncluded)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    const QString backup = path + QStringLiteral(".backup");
    Testing::writeSampleStore(path.toStdString(), "");
    const std::string before = Testing::readFile(path.toStdString());
    ASSERT_TRUE(window->openFile(path));
    action("actionAlwaysCreateBackup")->setChecked(true);
    markChanged();

    Testing::answerPasswordAbort(answerer);
    EXPECT_FALSE(window->saveFile());
    EXPECT_FALSE(QFile::exists(backup)) << "no backup made";

    // Content that no save would write, so a backup made in spite of the cancel would be noticed.
    Testing::writeFile(backup.toStdString(), "the backup of an earlier save");
    Testing::answerPasswordAbort(answerer);
    EXPECT_FALSE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(Testing::readFile(backup.toStdString()), "the backup of an earlier save");
    EXPECT_EQ(Testing::readFile(path.toStdString()), before);
    EXPECT_EQ(statusMessage(), QStringLiteral("The file hasn't been saved."));
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr"), true)) << "still changed";

    // Once the password is given, the backup holds the file as it was before this save.
    Testing::answerNoPassword(answerer);
    // The third attempt goes through, which also shows that the two cancelled ones left the store
    // open and savable. The backup now replaces the older one.
    EXPECT_TRUE(window->saveFile());
    EXPECT_EQ(Testing::readFile(backup.toStdString()), before);
}

TEST_F(FileOperations, SaveWithoutBackupMakesNone)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    ASSERT_TRUE(window->openFile(path));
    Testing::answerNoPassword(answerer);
    EXPECT_TRUE(window->saveFile());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".backup")));
    EXPECT_EQ(loaded(path, "").rootEntry()->children().size(), 2u) << "\"no password\" saves in the clear";
}

// A new list has neither path nor password, so its first save asks for both, the file first.
TEST_F(FileOperations, NewListSavedWithAPasswordIsEncrypted)
{
    ASSERT_TRUE(window->createFile());
    const QString target = file(QStringLiteral("new.cskpr"));
    Testing::answerFileDialog(answerer, target);
    QString dialog;
    Testing::answerPassword(answerer, QStringLiteral("s3cret"), &dialog);
    EXPECT_TRUE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("Saving file - Casket Keeper (Qt 6)\n"))) << dialog.toStdString();
    EXPECT_TRUE(dialog.contains(QStringLiteral("Enter a password to save the file"))) << dialog.toStdString();
    Io::Vellum reopened(target.toStdString(), "");
    // Opened but not loaded, because whether a file is encrypted can be told without its password.
    // The check that follows with the right password then reads the content.
    reopened.open();
    EXPECT_TRUE(reopened.usesEncryption());
    EXPECT_EQ(loaded(target, "s3cret").rootEntry()->label(), "accounts");
    EXPECT_EQ(std::filesystem::status(target.toStdString()).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(recentFiles(), QStringList{target});
}

// The target is chosen before the password is asked. Cancelling at the password must therefore
// neither create the chosen file nor tie the list to it, which the title "Unsaved" shows.
TEST_F(FileOperations, CancellingTheFirstSaveLeavesNoFileBehind)
{
    ASSERT_TRUE(window->createFile());
    const QString target = file(QStringLiteral("new.cskpr"));
    Testing::answerFileDialog(answerer, target);
    Testing::answerPasswordAbort(answerer);
    EXPECT_FALSE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(statusMessage(), QStringLiteral("The file hasn't been saved."));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Unsaved - Casket Keeper (Qt 6)"));

    // The second save asks for a target again, so the earlier choice was dropped. Cancelling at
    // this dialog gives a different status text from cancelling at the password.
    Testing::answerFileDialogCancel(answerer);
    EXPECT_FALSE(window->saveFile());
    EXPECT_EQ(statusMessage(), QStringLiteral("The file was not be saved."));
}

// Backups are switched on, but the target is new and there is nothing to copy, so none is made.
// The password carries over from the opened store without a question, and afterwards the window
// belongs to the copy.
TEST_F(FileOperations, SaveAsWritesTheNewFileAndLeavesTheOldOne)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "pw");
    const std::string before = Testing::readFile(path.toStdString());
    Testing::answerPassword(answerer, QStringLiteral("pw"));
    ASSERT_TRUE(window->openFile(path));
    action("actionAlwaysCreateBackup")->setChecked(true);
    const QString target = file(QStringLiteral("copy.cskpr"));
    Testing::answerFileDialog(answerer, target);
    action("actionSaveAs")->trigger();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(Testing::readFile(path.toStdString()), before);
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".backup")));
    EXPECT_EQ(loaded(target, "pw").rootEntry()->children().size(), 2u);
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("copy.cskpr")));
}

// Without a store the warning takes the place of the file dialog, so a single OK is all that has
// to be queued.
TEST_F(FileOperations, SaveAsWithoutAStoreWarns)
{
    answerer.answer(QStringLiteral("OK"));
    window->showSaveFileDialog();
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("There is no password list opened.")});
}

// One way of answering the password dialog, with the message that must follow and whether the
// store counts as changed afterwards.
struct ChangePasswordCase
{
    const char *name;
    enum
    {
        Password,
        NoPassword,
        Abort
    } answer;
    const char *message;
    bool changes;
};

class FileOperationsChangePassword : public FileOperations, public testing::WithParamInterface<ChangePasswordCase>
{};

// Changing the password affects the store in memory alone. The test first checks that the file
// still has its old bytes, then saves and loads it with the password that should apply now.
TEST_P(FileOperationsChangePassword, ShowsTheOutcome)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "old");
    Testing::answerPassword(answerer, QStringLiteral("old"));
    ASSERT_TRUE(window->openFile(path));
    const std::string before = Testing::readFile(path.toStdString());
    QString dialog;
    switch (GetParam().answer) {
    case ChangePasswordCase::Password:
        Testing::answerPassword(answerer, QStringLiteral("new"), &dialog);
        break;
    case ChangePasswordCase::NoPassword:
        Testing::answerNoPassword(answerer);
        break;
    case ChangePasswordCase::Abort:
        Testing::answerPasswordAbort(answerer);
        break;
    }
    // An outcome box follows in all three cases, an aborted dialog included.
    answerer.answer(QStringLiteral("OK"));
    window->changePassword();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.seenTexts().last(), QLatin1String(GetParam().message));
    EXPECT_EQ(Testing::readFile(path.toStdString()), before) << "only the next save writes";
    // A new password or none sets the star, since the file on disk no longer matches; an abort
    // leaves the title as it was.
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("store.cskpr"), GetParam().changes));

    if (GetParam().answer == ChangePasswordCase::NoPassword) {
        Testing::answerNoPassword(answerer); // a store without a password asks again on saving
    }
    // After an abort the store is unchanged, but saving it still works and must use the old
    // password.
    EXPECT_TRUE(window->saveFile());
    EXPECT_TRUE(answerer.allAnswered());
    // The password the saved file must open with: "new" after a new one, the empty string after
    // choosing none, and "old" after an abort.
    const std::string password = GetParam().answer == ChangePasswordCase::Password     ? "new"
                                 : GetParam().answer == ChangePasswordCase::NoPassword ? ""
                                                                                       : "old";
    EXPECT_EQ(loaded(path, password).rootEntry()->children().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FileOperationsChangePassword,
    testing::Values(
        ChangePasswordCase{"newPassword", ChangePasswordCase::Password,
                           "The new password will be used next time you save the file.", true},
        ChangePasswordCase{"noPassword", ChangePasswordCase::NoPassword,
                           "You didn't enter a password. <strong>No encryption</strong> will be used when saving the "
                           "file next time.",
                           true},
        ChangePasswordCase{"aborted", ChangePasswordCase::Abort,
                           "You aborted. The old password will still be used when saving the file next time.", false}),
    [](const testing::TestParamInfo<ChangePasswordCase> &info) { return std::string(info.param.name); });

// The export is readable text: both the label of an account and the value of a password field are
// found in it as they are.
TEST_F(FileOperations, ExportWritesTheTextFile)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    ASSERT_TRUE(window->openFile(path));
    const QString target = file(QStringLiteral("export.txt"));
    QString caption;
    Testing::answerFileDialog(answerer, target, &caption);
    window->exportFile();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(caption, QLatin1String(appTitle));
    EXPECT_EQ(statusMessage(), QStringLiteral("The password list has been exported."));
    const std::string text = Testing::readFile(target.toStdString());
    EXPECT_NE(text.find("s3cret!"), std::string::npos) << text;
    EXPECT_NE(text.find("Online banking"), std::string::npos) << text;
}

// The directory of the chosen file doesn't exist, so writing fails even for root. The file dialog
// has index 0 and the error box index 1.
TEST_F(FileOperations, ExportFailureIsReported)
{
    const QString path = file(QStringLiteral("store.cskpr"));
    Testing::writeSampleStore(path.toStdString(), "");
    ASSERT_TRUE(window->openFile(path));
    Testing::answerFileDialog(answerer, directory.path() + QStringLiteral("/missing/export.txt"));
    answerer.answer(QStringLiteral("OK"));
    window->exportFile();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(answerer.seenTexts().value(1).startsWith(
        QStringLiteral("An IO error occurred when exporting the password list: ")))
        << answerer.seenTexts().value(1).toStdString();
}

// Details need a file. A list that was never saved has none, and the action then does nothing
// instead of showing a box.
TEST_F(FileOperations, DetailsShowTheSummaryOnlyForAnOpenFile)
{
    ASSERT_TRUE(window->createFile());
    action("actionDetails")->trigger();
    EXPECT_EQ(answerer.answeredCount(), 0) << "a list never saved has no details";

    const QString path = file(QStringLiteral("store.cskpr"));
    // Given a path and a password, createFile ties the list to that file at once, so the details
    // are available without a save. The unchanged list before it is replaced without a question.
    window->createFile(path, QStringLiteral("pw"));
    QString title;
    answerer.answer(QStringLiteral("OK"), [&](QWidget &box) { title = box.windowTitle(); });
    action("actionDetails")->trigger();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(title, QStringLiteral("File details"));
    EXPECT_TRUE(answerer.seenTexts().value(0).contains(QStringLiteral("store.cskpr")))
        << answerer.seenTexts().value(0).toStdString();
}

// The error box shows rich text, so the path has to be escaped there; unescaped, its tags would
// format the message instead of being shown. The directories in the path don't exist, which makes
// the creation fail.
TEST_F(FileOperations, CreateNamedFileFailureEscapesThePath)
{
    const QString path = directory.path() + QStringLiteral("/<b>missing</b>/store.cskpr");
    answerer.answer(QStringLiteral("OK"));
    window->createFile(path);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(answerer.seenTexts().value(0).contains(QStringLiteral("&lt;b&gt;missing&lt;/b&gt;")))
        << answerer.seenTexts().value(0).toStdString();
    EXPECT_FALSE(action("actionSave")->isEnabled());
}

// A list that was never saved has no directory to show, so the action ends with a warning.
TEST_F(FileOperations, ContainingDirectoryOfANewListWarns)
{
    ASSERT_TRUE(window->createFile());
    answerer.answer(QStringLiteral("OK"));
    action("actionShowContainingDirectory")->trigger();
    EXPECT_EQ(answerer.seenTexts(), QStringList{QStringLiteral("The currently opened file hasn't been saved yet.")});
}

// The question about the changes comes before the second file is opened. Cancelling it makes
// openFile return false and keeps the first store open with its changes.
TEST_F(FileOperations, OpeningWhileAChangedStoreIsOpenAsksFirst)
{
    const QString first = file(QStringLiteral("first.cskpr"));
    const QString second = file(QStringLiteral("second.cskpr"));
    Testing::writeSampleStore(first.toStdString(), "");
    Testing::writeSampleStore(second.toStdString(), "");
    ASSERT_TRUE(window->openFile(first));
    markChanged();
    answerer.answer(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->openFile(second));
    EXPECT_EQ(window->windowTitle(), titleOf(QStringLiteral("first.cskpr"), true));
}

// A store saved by one front end opens in the other.
TEST_F(FileOperations, StoresMoveBetweenTheShellAndTheWindow)
{
    // Runs once without and once with encryption. The length of the password goes into the file
    // name, giving gui0.cskpr and gui2.cskpr, so the second round doesn't meet the first one's
    // file.
    for (const std::string password : {"", "pw"}) {
        SCOPED_TRACE(password);
        const QString path = file(QStringLiteral("gui%1.cskpr").arg(password.size()));
        ASSERT_TRUE(window->createFile());
        Testing::answerFileDialog(answerer, path);
        if (password.empty()) {
            Testing::answerNoPassword(answerer);
        } else {
            Testing::answerPassword(answerer, QString::fromStdString(password));
        }
        ASSERT_TRUE(window->saveFile());
        ASSERT_TRUE(window->closeFile());
        // The shell reads its input line by line: for an encrypted store the password comes first,
        // then the commands; for a plain one no password line may be there, or it would be read as
        // a command.
        const Testing::ProcessResult shell = Testing::runCasketKeeper(
            {"interactive-cli", path.toStdString()}, password.empty() ? "tree\nq\n" : password + "\ntree\nq\n");
        EXPECT_NE(shell.out.find("opened\naccounts\n"), std::string::npos) << shell.out << shell.err;
    }

    const std::string shellStore = (directory.path() + QStringLiteral("/shell.cskpr")).toStdString();
    // The other direction: the shell creates the store, adds a category, sets the password, which
    // is entered twice, writes and quits. The window must then open the file with that password
    // and show the category.
    const Testing::ProcessResult shell = Testing::runCasketKeeper(
        {"interactive-cli"}, "cr " + shellStore + "\nmknode Mail\nchpassphrase\nshellpw\nshellpw\nw\nq\n");
    ASSERT_EQ(shell.exitCode, 0) << shell.out << shell.err;
    Testing::answerPassword(answerer, QStringLiteral("shellpw"));
    EXPECT_TRUE(window->openFile(QString::fromStdString(shellStore)));
    EXPECT_EQ(treeLabels(), (QStringList{"accounts", "Mail"}));
}

} // namespace
