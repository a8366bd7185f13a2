// Real-window checks of the tree and table operations: drags with the real mouse, a file dragged in
// from another program, the clipboard as another X client sees it, and the masked password cells.

#include "gui/clipboardkeeper.h"
#include "gui/fieldmodel.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"
#include "gui/tests/secretlifetime.h"
#include "gui/tests/xclip.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Runs a shell command (xdotool sequences, screenshots in the middle of a drag) while this process
// goes on handling events, as the drag-and-drop protocol needs.
bool runWhileServing(const QString &command, int timeoutMs = 30000)
{
    QProcess process;
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    // A bash that cannot be started is reported as failure at once, without entering the wait
    // loop.
    if (!process.waitForStarted(5000)) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Blocking in waitForFinished would stop this process's windows from answering the drag
    // messages, and the drag would stall. qWait handles events in short turns instead.
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        QTest::qWait(10);
    }
    // Still running here means that the time was up.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // The drop may arrive after the command has released the button and ended, so events are
    // handled a little longer before the caller checks the outcome.
    QTest::qWait(300);
    // Commands joined with && stop at the first one that fails, so exit code 0 means that each
    // step succeeded.
    return process.exitCode() == 0;
}

QString point(QPoint global)
{
    // Gives for example "120 45", which the shell splits into the two arguments mousemove takes.
    return QStringLiteral("%1 %2").arg(global.x()).arg(global.y());
}

// A drag with the pressed left button from one screen point to another, in small steps; the
// optional command runs while the button is still down over the target.
QString dragCommand(QPoint from, QPoint to, const QString &whileOverTarget = QString())
{
    // The command is just built here; runWhileServing carries it out. The steps in between matter
    // because a toolkit starts a drag once the pointer has moved some way with the button down.
    QString command = QStringLiteral("xdotool mousemove --sync %1 mousedown 1 && sleep 0.3").arg(point(from));
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing keeps rounding errors from adding up. From (100, 100) to
        // (180, 140), step 1 gives (110, 105) and step 8 lands exactly on the target.
        const QPoint at = from + (to - from) * step / 8;
        command += QStringLiteral(" && xdotool mousemove --sync %1 && sleep 0.1").arg(point(at));
    }
    // Step 8 already reached the target, so a small offset is needed for one more real movement
    // there. The pause lets the target respond before the button is released.
    command += QStringLiteral(" && xdotool mousemove --sync %1 && sleep 0.5").arg(point(to + QPoint(2, 1)));
    if (!whileOverTarget.isEmpty()) {
        command += QStringLiteral(" && ") + whileOverTarget;
    }
    return command + QStringLiteral(" && xdotool mouseup 1");
}

// What the X server shows of a cell: the pixels on the screen, not a fresh rendering of the widget.
QImage shownOnScreen(const QAbstractItemView &view, const QModelIndex &index)
{
    const QRect cell = view.visualRect(index);
    const QPoint at = view.viewport()->mapToGlobal(cell.topLeft());
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), cell.width(), cell.height()).toImage();
}

class XvfbTreeOperations : public Testing::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Testing::hasRealDisplay());
        MainWindowTest::SetUp();
        makeWindow();
        window->setGeometry(100, 100, 900, 600);
        ASSERT_TRUE(Testing::showAndActivate(*window));
        storePath = file(QStringLiteral("sample.cskpr"));
        Testing::writeSampleStore(storePath.toStdString(), std::string());
        Testing::writeSampleStore(other.toStdString(), std::string());
        ASSERT_TRUE(window->openFile(storePath));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
        title = window->windowTitle();
    }

    // Looks the entry up anew on each call, so it can be used again after a move. Labels that lead
    // nowhere are expected to give an invalid index.
    QModelIndex treeIndex(const QStringList &labels) const { return Testing::indexByLabels(*tree->model(), labels); }
    QPoint globalCentre(const QAbstractItemView &view, const QModelIndex &index) const
    {
        // visualRect is in viewport coordinates, so the viewport does the mapping. Mapping through
        // the view itself would miss the offset of the table's headers.
        return view.viewport()->mapToGlobal(view.visualRect(index).center());
    }
    void selectAccount()
    {
        // Making the account current fills the table with its fields; the password "s3cret!" is
        // then at row 1, column 1.
        tree->setCurrentIndex(treeIndex({QStringLiteral("Banking"), QStringLiteral("Online banking")}));
    }

    // Drags what another program offers (its arguments: --urls URL..., --text TEXT) from that
    // program's window onto target, a point of the screen, with the real mouse.
    void dragFromAnotherProgram(const QStringList &offered, QPoint target)
    {
        QProcess source;
        source.start(QStringLiteral(CASKET_DRAGSOURCE), offered);
        ASSERT_TRUE(source.waitForStarted(5000));
        QElapsedTimer clock;
        clock.start();
        while (!source.readAllStandardOutput().contains("ready") && clock.elapsed() < 10000) {
            QTest::qWait(20);
        }
        QTest::qWait(500);
        // The program's window sits at (20, 20) and is 160 by 120; the main window starts at (100, 100).
        ASSERT_TRUE(runWhileServing(dragCommand(QPoint(60, 60), target)));
        source.waitForFinished(5000);
        if (source.state() != QProcess::NotRunning) {
            source.kill();
            source.waitForFinished();
        }
    }
    void expectFileWithTextOpensWhenDroppedAt(QPoint target)
    {
        const QString address = QUrl::fromLocalFile(other).toString();
        QSignalSpy cellsChanged(table->model(), &QAbstractItemModel::dataChanged);
        // Had a cell taken the text, opening would ask about the change; the answer lets the check go on.
        Testing::ModalAnswerer answerer;
        answerer.answer(QStringLiteral("Discard"));
        dragFromAnotherProgram({QStringLiteral("--urls"), address, QStringLiteral("--text"), address}, target);
        EXPECT_TRUE(waitForOtherStore()) << window->windowTitle().toStdString();
        EXPECT_EQ(cellsChanged.count(), 0);
        EXPECT_EQ(answerer.answeredCount(), 0) << answerer.seenTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(widget<QLineEdit>("accountFilterLineEdit")->text(), QString());
    }
    // Whether the window shows the other store (soon): a drop opens its store once it is over.
    bool waitForOtherStore() const
    {
        return QTest::qWaitFor([this] { return window->windowTitle().startsWith(QStringLiteral("other store.cskpr")); },
                               10000);
    }

    const QString other = file(QStringLiteral("other store.cskpr"));
    QString storePath;
    QString title;
    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
};

// The entry must vanish from the top level and turn up below the other category, so a copy or an
// ignored drop would fail. The leading asterisk in the title marks the store as modified.
TEST_F(XvfbTreeOperations, DragsAnAccountOntoAnotherCategory)
{
    const QModelIndex mail = treeIndex({QStringLiteral("Mail")});
    const QModelIndex banking = treeIndex({QStringLiteral("Banking")});
    ASSERT_TRUE(mail.isValid() && banking.isValid());
    const QString screenshot =
        Testing::screenshotDirectory() + QStringLiteral("/treeoperations-xvfb-drag-indicator.png");
    // The picture is taken with the button still down, because the drop indicator is gone after
    // the release.
    ASSERT_TRUE(runWhileServing(dragCommand(globalCentre(*tree, mail), globalCentre(*tree, banking),
                                            QStringLiteral("import -window root '%1'").arg(screenshot))));
    EXPECT_FALSE(treeIndex({QStringLiteral("Mail")}).isValid());
    EXPECT_TRUE(treeIndex({QStringLiteral("Banking"), QStringLiteral("Mail")}).isValid());
    EXPECT_TRUE(window->windowTitle().startsWith(QLatin1Char('*')));
}

// Both drops must leave everything as it was: no dialog, the same title, the same tree label and
// the same password. An opened store or a moved field would show in one of these.
TEST_F(XvfbTreeOperations, AFieldRowDraggedOntoTheTreeOrAScrollBarOpensNothing)
{
    selectAccount();
    // The bar is forced on because a tree as short as the sample's might otherwise show none to
    // drop on.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTest::qWait(100);
    const QModelIndex password = table->model()->index(1, 1);
    table->selectionModel()->select(password, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString treeBefore = treeIndex({QStringLiteral("Banking")}).data().toString();

    QScrollBar *const scrollBar = tree->verticalScrollBar();
    ASSERT_TRUE(scrollBar->isVisible());
    const QPoint targets[]{globalCentre(*tree, treeIndex({QStringLiteral("Mail")})) + QPoint(0, 40),
                           scrollBar->mapToGlobal(scrollBar->rect().center())};
    for (const QPoint &target : targets) {
        ASSERT_TRUE(runWhileServing(dragCommand(globalCentre(*table, password), target)));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(treeIndex({QStringLiteral("Banking")}).data().toString(), treeBefore);
        EXPECT_EQ(table->model()->rowCount(), 3);
        // The edit role gives the real text, whereas the display role may be masked.
        EXPECT_EQ(table->model()->index(1, 1).data(Qt::EditRole).toString(), QStringLiteral("s3cret!"));
    }
}

// The filter takes no text from our own drags: a field row carries its password in the clear, and
// the filter's text is kept in the settings file.
TEST_F(XvfbTreeOperations, AFieldRowDraggedOntoTheFilterLeavesItAlone)
{
    selectAccount();
    const QModelIndex password = table->model()->index(1, 1);
    table->selectionModel()->select(password, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    ASSERT_TRUE(
        runWhileServing(dragCommand(globalCentre(*table, password), filter->mapToGlobal(filter->rect().center()))));
    EXPECT_EQ(filter->text(), QString());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(table->model()->index(1, 1).data(Qt::EditRole).toString(), QStringLiteral("s3cret!"));
}

TEST_F(XvfbTreeOperations, AFileDraggedInFromAnotherProgramOpens)
{
    dragFromAnotherProgram({QStringLiteral("--urls"), QUrl::fromLocalFile(other).toString()},
                           globalCentre(*tree, treeIndex({QStringLiteral("Mail")})) + QPoint(0, 60));
    EXPECT_TRUE(waitForOtherStore()) << window->windowTitle().toStdString();
}

// A file manager offers a file's address as text as well; dropped on a value cell or on the filter,
// both of which take dropped text, the file still opens, and neither takes the text.
TEST_F(XvfbTreeOperations, AFileDraggedWithItsAddressAsTextOntoAValueCellOpens)
{
    selectAccount();
    expectFileWithTextOpensWhenDroppedAt(globalCentre(*table, table->model()->index(0, 1)));
}

TEST_F(XvfbTreeOperations, AFileDraggedWithItsAddressAsTextOntoTheFilterOpens)
{
    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    expectFileWithTextOpensWhenDroppedAt(filter->mapToGlobal(filter->rect().center()));
}

// Text alone dropped on a value cell is the cell's new value, as in the field model; nothing opens,
// even when the text is a store's path.
TEST_F(XvfbTreeOperations, TextDraggedOntoAValueCellBecomesItsValue)
{
    selectAccount();
    dragFromAnotherProgram({QStringLiteral("--text"), other}, globalCentre(*table, table->model()->index(0, 1)));
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::EditRole).toString(), other);
    QTest::qWait(300);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("*sample.cskpr")))
        << window->windowTitle().toStdString();
}

// A field marked as a password field on its name cell, with "hide always": the value cell is drawn
// masked, and in clear again, right after the change, its undo and its redo, as a full repaint draws
// it, without selecting the account again.
TEST_F(XvfbTreeOperations, AMarkedPasswordIsDrawnAsItIsAfterUndoAndRedo)
{
    selectAccount();
    action("actionHideAlways")->trigger();
    const QModelIndex name = table->model()->index(0, 0);
    const QModelIndex value = table->model()->index(0, 1);
    ASSERT_TRUE(Testing::clickAt(*table->viewport(), table->visualRect(name).center()));
    const auto drawnAsARepaintDrawsIt = [&] {
        QTest::qWait(200);
        const QImage drawn = shownOnScreen(*table, value);
        table->viewport()->repaint();
        QTest::qWait(200);
        return drawn == shownOnScreen(*table, value);
    };
    const QString masked(8, QChar(0x2022));

    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "markAsPasswordField"));
    EXPECT_EQ(value.data().toString(), masked);
    EXPECT_TRUE(drawnAsARepaintDrawsIt()) << "marked";
    action("actionUndo")->trigger();
    EXPECT_EQ(value.data().toString(), QStringLiteral("jane.doe"));
    EXPECT_TRUE(drawnAsARepaintDrawsIt()) << "undone";
    action("actionRedo")->trigger();
    EXPECT_EQ(value.data().toString(), masked);
    EXPECT_TRUE(drawnAsARepaintDrawsIt()) << "redone";
    Testing::saveScreenScreenshot(QStringLiteral("treeoperations-xvfb-marked-password-after-redo"));
}

TEST_F(XvfbTreeOperations, ACopiedPasswordReachesAnotherClientUntilItsTimeIsUp)
{
    const GuiTesting::ScopedSecretLifetime secretLifetime(2s);
    selectAccount();
    table->selectionModel()->select(table->model()->index(1, 1), QItemSelectionModel::ClearAndSelect);
    action("actionCopyFields")->trigger();
    const Testing::XclipResult copied =
        Testing::readClipboardWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")});
    EXPECT_EQ(copied.output, QByteArrayLiteral("s3cret!"));
    EXPECT_TRUE(Testing::clipboardTargets().contains(QByteArrayLiteral("x-kde-passwordManagerHint")));
    QTest::qWait(2500);
    EXPECT_TRUE(Testing::readClipboardWithXclip().output.isEmpty());

    // Newer text from another client stays.
    action("actionCopyFields")->trigger();
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i")});
    ASSERT_TRUE(owner.waitForStarted(5000));
    owner.write("newer");
    owner.closeWriteChannel();
    QTest::qWait(2500);
    EXPECT_EQ(Testing::readClipboardWithXclip().output, QByteArrayLiteral("newer"));
    owner.kill();
    owner.waitForFinished();
}

TEST_F(XvfbTreeOperations, RealCtrlCInTheTableCopiesThroughTheWindowsAction)
{
    // The table view would copy the current cell by itself: a password would then reach the
    // clipboard without the hint and never be cleared. The window's action must take the key.
    selectAccount();
    // The click gives the table the keyboard focus and makes the password the current cell, the
    // situation in which the view's own copy would apply.
    ASSERT_TRUE(Testing::clickAt(*table->viewport(), table->visualRect(table->model()->index(1, 1)).center()));
    QSignalSpy copied(action("actionCopyFields"), &QAction::triggered);
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("ctrl+c")}));
    // Exactly one, so the action neither misses the key nor runs twice for it.
    EXPECT_EQ(copied.count(), 1);
}

// The three modes are recorded as screenshots. The loop ends on "actionHideAlways", and the
// editing steps after it rely on that mode still being set.
TEST_F(XvfbTreeOperations, MasksPasswordCellsByTheVisibility)
{
    selectAccount();
    for (const char *mode : {"actionShowAlways", "actionShowOnlyWhenEditing", "actionHideAlways"}) {
        action(mode)->trigger();
        QTest::qWait(200);
        Testing::saveScreenScreenshot(QStringLiteral("treeoperations-xvfb-visibility-%1").arg(QLatin1String(mode)));
    }
    // Editing the password with "hide always": the editor shows echo characters only.
    ASSERT_TRUE(Testing::clickAt(*table->viewport(), table->visualRect(table->model()->index(1, 1)).center()));
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("F2")}));
    Testing::saveScreenScreenshot(QStringLiteral("treeoperations-xvfb-visibility-editing-hidden"));
    // Escape closes the editor without storing anything, so the password is unchanged for the last
    // check.
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Escape")}));
    // "s3cret!" has seven characters, so the masked cell shows seven bullets.
    EXPECT_EQ(table->model()->index(1, 1).data(Qt::DisplayRole).toString(), QString(7, QChar(0x2022)));
}

} // namespace
