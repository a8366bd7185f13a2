/*
 * Drives a RecentMenuManager through a real QMenu and checks the order, the limit of ten, saving
 * and restoring, clearing, and what triggering an entry does. The tests change the list with
 * addEntry(), restore() or a triggered action, then compare save(), which returns the plain paths,
 * with texts(), which returns what the menu shows. Triggering an entry whose file is missing opens
 * a modal question, so those tests register an answer with a ModalAnswerer first. The last test
 * builds its own window instead of using the fixture, because a shortcut needs an active window to
 * act in.
 */
#include "widgets/recentmenumanager.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"
#include "testing/temporarydirectory.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecentMenuManagerTest : public ::testing::Test
{
protected:
    // The name ends up in the title of the missing-file question, which MissingFileKeptOnRequest
    // compares. Members are initialized before this body runs, so applicationState is constructed
    // before the name changes.
    RecentMenuManagerTest() { QCoreApplication::setApplicationName(QStringLiteral("Casket Keeper")); }

    // The texts of the menu's actions, separators as "-".
    QStringList texts() const
    {
        QStringList list;
        for (const QAction *const action : menu.actions()) {
            list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return list;
    }
    QStringList shortcuts() const
    {
        QStringList list;
        for (const QAction *const action : menu.actions()) {
            list.append(action->shortcut().toString());
        }
        return list;
    }
    // Counts down with both ends included, newest first like the menu: numbered(12, 3) gives the
    // ten paths from 12 to 3.
    static QStringList numbered(int from, int to)
    {
        QStringList list;
        for (int i = from; i >= to; --i) {
            list.append(QStringLiteral("/stores/%1.cskpr").arg(i));
        }
        return list;
    }
    // Opening for writing creates the file, and the QFile closes it on return, so an empty file is
    // left at the returned path.
    QString existingFile(const char *name) const
    {
        const QString path = QString::fromStdString(directory.file(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QFile::WriteOnly));
        return path;
    }

    const Testing::ApplicationStateKeeper applicationState;
    Testing::TemporaryDirectory directory;
    QMenu menu;
    // Must stay below menu: it is built on that menu, and members are destroyed in reverse order,
    // so the manager goes before the menu it works on.
    Feldspar::RecentMenuManager manager{&menu};
};

// The two actions that follow the entries. An empty list shows exactly these, so comparing texts()
// with tail alone means that no entry is left.
const QStringList tail{QStringLiteral("-"), QStringLiteral("&Clear list")};

TEST_F(RecentMenuManagerTest, StartsWithTheSeparatorAndTheClearAction)
{
    QMenu used;
    used.addAction(QStringLiteral("old"));
    used.setEnabled(false);
    // The old action is there to show that construction drops what the menu held: two actions
    // remain afterwards, not three. With no entries the menu stays disabled.
    Feldspar::RecentMenuManager other(&used);
    EXPECT_EQ(used.title(), QStringLiteral("&Recent"));
    ASSERT_EQ(used.actions().size(), 2);
    EXPECT_TRUE(used.actions()[0]->isSeparator());
    EXPECT_EQ(used.actions()[1]->text(), QStringLiteral("&Clear list"));
    EXPECT_TRUE(used.actions()[1]->shortcut().isEmpty());
    EXPECT_FALSE(used.isEnabled());
    EXPECT_TRUE(other.save().isEmpty());
}

TEST_F(RecentMenuManagerTest, NewestFirstAndTenKept)
{
    // Each path goes on top, so 12 ends up first, and 1 and 2 have dropped off the end.
    for (int i = 1; i <= 12; ++i) {
        manager.addEntry(QStringLiteral("/stores/%1.cskpr").arg(i));
    }
    EXPECT_EQ(manager.save(), numbered(12, 3));
    EXPECT_EQ(texts(), numbered(12, 3) + tail);
    EXPECT_TRUE(menu.isEnabled());
    // Only the top entry has F6.
    QStringList expected(12, QString());
    // Twelve strings, since the ten entries are followed by the separator and the clear action,
    // and both of those have no shortcut either.
    expected[0] = QStringLiteral("F6");
    EXPECT_EQ(shortcuts(), expected);
}

TEST_F(RecentMenuManagerTest, AddingAListedPathMovesItToTheTop)
{
    manager.restore(numbered(3, 1));
    // Index 2 holds path 1, as the order is 3, 2, 1. The pointer is kept to show that the same
    // action moves to the top and is not replaced by a new one.
    const QAction *const entry = menu.actions()[2];
    manager.addEntry(QStringLiteral("/stores/1.cskpr"));
    EXPECT_EQ(manager.save(), (QStringList{QStringLiteral("/stores/1.cskpr"), QStringLiteral("/stores/3.cskpr"),
                                           QStringLiteral("/stores/2.cskpr")}));
    EXPECT_EQ(menu.actions()[0], entry);
    // The moved entry takes F6 and the former top entry loses it. The last two strings belong to
    // the separator and the clear action.
    EXPECT_EQ(shortcuts(), (QStringList{QStringLiteral("F6"), QString(), QString(), QString(), QString()}));
}

TEST_F(RecentMenuManagerTest, PathsAreComparedCaseSensitively)
{
    manager.addEntry(QStringLiteral("/stores/a.cskpr"));
    manager.addEntry(QStringLiteral("/stores/A.cskpr"));
    EXPECT_EQ(manager.save(), (QStringList{QStringLiteral("/stores/A.cskpr"), QStringLiteral("/stores/a.cskpr")}));
}

TEST_F(RecentMenuManagerTest, RestoreKeepsTheTenNewestAndTheNextAddTrims)
{
    // The first ten of the fifteen paths stay, 15 to 6; the rest are left out, not rotated in.
    manager.restore(numbered(15, 1));
    EXPECT_EQ(manager.save(), numbered(15, 6));
    EXPECT_EQ(texts(), numbered(15, 6) + tail);
    // Restored actions are children of the menu, while those made by addEntry() belong to the
    // manager, as the last check shows. Trimming and deleting have to cope with both parents.
    EXPECT_EQ(menu.actions()[0]->parent(), &menu);
    manager.addEntry(QStringLiteral("/stores/new.cskpr"));
    // The new path plus 15 to 7 makes ten again, so 6 is the one pushed out.
    EXPECT_EQ(manager.save(), QStringList{QStringLiteral("/stores/new.cskpr")} + numbered(15, 7));
    EXPECT_EQ(menu.actions()[0]->parent(), &manager);
}

TEST_F(RecentMenuManagerTest, RestoreCountsTheEntriesAlreadyThereAndSkippedEmptyOnes)
{
    // Eight entries, 20 to 13, leave room for two. The empty strings below take up no room, so 12
    // and 11 both get in; if they counted, the list would end at 13.
    manager.restore(numbered(20, 13));
    manager.restore(QStringList{QString(), QString()} + numbered(12, 1));
    EXPECT_EQ(manager.save(), numbered(20, 11));
}

TEST_F(RecentMenuManagerTest, RestoreSkipsEmptyPathsAndLeavesTheEnabledStateAlone)
{
    // Disabled beforehand so that a restore which adds nothing can be told from one that adds an
    // entry: the former leaves the menu disabled, the latter enables it.
    menu.setEnabled(false);
    manager.restore({QString(), QString()});
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(texts(), tail);
    manager.restore({QString(), QStringLiteral("/a"), QString(), QStringLiteral("/b")});
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(texts(), QStringList({QStringLiteral("/a"), QStringLiteral("/b")}) + tail);
    // Restored again: appended below the existing ones.
    manager.restore({QStringLiteral("/c")});
    EXPECT_EQ(manager.save(), (QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")}));
}

TEST_F(RecentMenuManagerTest, AmpersandsAreShownNotTakenAsMnemonics)
{
    manager.addEntry(QStringLiteral("/stores/Tom & Jerry.cskpr"));
    // Qt takes a single ampersand in an action's text as a mnemonic mark and draws a double one as
    // one character. Each ampersand is therefore doubled, and the two here become four.
    manager.restore({QStringLiteral("/a&&b")});
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("/stores/Tom && Jerry.cskpr"));
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("/a&&&&b"));
    EXPECT_EQ(manager.save(), (QStringList{QStringLiteral("/stores/Tom & Jerry.cskpr"), QStringLiteral("/a&&b")}));
    // The path is already listed, so the size must stay 2. That holds only if the lookup uses the
    // plain path; compared with the doubled text, it would find nothing and add a third entry.
    manager.addEntry(QStringLiteral("/stores/Tom & Jerry.cskpr"));
    EXPECT_EQ(manager.save().size(), 2);
}

TEST_F(RecentMenuManagerTest, ClearListEmptiesAndDisables)
{
    manager.restore(numbered(3, 1));
    // The clear action is the last one in the menu, below the separator.
    menu.actions().constLast()->trigger();
    EXPECT_EQ(texts(), tail);
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_TRUE(manager.save().isEmpty());
    // Clearing an empty list changes nothing; the separator and the clear action must survive it.
    manager.clearEntries();
    EXPECT_EQ(texts(), tail);
}

TEST_F(RecentMenuManagerTest, SaveAndRestoreThroughTheSettings)
{
    manager.addEntry(QStringLiteral("/b"));
    manager.addEntry(QStringLiteral("/a & c"));
    const QString ini = QString::fromStdString(directory.file("settings.ini"));
    {
        // The block ends the life of this QSettings, which writes pending changes to the file
        // before the second one reads it.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("mainwindow/recententries"), manager.save());
    }
    QMenu restoredMenu;
    Feldspar::RecentMenuManager restored(&restoredMenu);
    QSettings settings(ini, QSettings::IniFormat);
    restored.restore(settings.value(QStringLiteral("mainwindow/recententries")).toStringList());
    EXPECT_EQ(restored.save(), (QStringList{QStringLiteral("/a & c"), QStringLiteral("/b")}));
}

TEST_F(RecentMenuManagerTest, ChoosingAnExistingFileSelectsIt)
{
    const QString path = existingFile("there.cskpr");
    manager.addEntry(path);
    // The signal arrives during trigger(), so the count can be checked right after it without
    // waiting. The file has to exist, or the question would come up instead.
    QSignalSpy selected(&manager, &Feldspar::RecentMenuManager::fileSelected);
    menu.actions()[0]->trigger();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), path);
}

TEST_F(RecentMenuManagerTest, MissingFileKeptOnRequest)
{
    manager.restore({QStringLiteral("/nowhere/gone.cskpr"), QStringLiteral("/nowhere/other.cskpr")});
    QSignalSpy selected(&manager, &Feldspar::RecentMenuManager::fileSelected);
    Testing::ModalAnswerer answerer;
    QString title;
    // Registered before trigger(), because the question is opened and closed within that call. The
    // title is read in the callback, while the box still exists.
    answerer.answer(QStringLiteral("keep entry"), [&](QWidget &box) { title = box.windowTitle(); });
    menu.actions()[0]->trigger();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.seenTexts().value(0), QStringLiteral("The selected file can't be found anymore. Do you want to "
                                                            "delete the obsolete entry from the list?"));
    EXPECT_EQ(title, QStringLiteral("Recently opened files - Casket Keeper"));
    // Keeping the entry doesn't select it: no signal is sent, and the list stays as it was.
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(manager.save(),
              (QStringList{QStringLiteral("/nowhere/gone.cskpr"), QStringLiteral("/nowhere/other.cskpr")}));
}

TEST_F(RecentMenuManagerTest, MissingFileQuestionDefaultsToKeep)
{
    manager.restore({QStringLiteral("/nowhere/gone.cskpr")});
    Testing::ModalAnswerer answerer;
    QString defaultButton;
    bool warning = false;
    answerer.answer(QStringLiteral("keep entry"), [&](QWidget &widget) {
        auto &box = static_cast<QMessageBox &>(widget);
        // A box without a default button gives an empty string here, so the check after trigger()
        // fails and no null pointer is used.
        defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
        warning = box.icon() == QMessageBox::Warning;
        EXPECT_TRUE(box.isModal());
        EXPECT_EQ(box.parentWidget(), nullptr);
    });
    menu.actions()[0]->trigger();
    EXPECT_EQ(defaultButton, QStringLiteral("keep entry"));
    EXPECT_TRUE(warning);
}

TEST_F(RecentMenuManagerTest, MissingFileDeletedOnRequest)
{
    manager.restore({QStringLiteral("/nowhere/gone.cskpr"), QStringLiteral("/nowhere/other.cskpr")});
    // A QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // deleted action from one merely taken out of the menu.
    const QPointer<QAction> gone = menu.actions()[0];
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("delete entry"));
    gone->trigger();
    EXPECT_EQ(manager.save(), QStringList{QStringLiteral("/nowhere/other.cskpr")});
    // The second entry has moved up and must take over F6 from the deleted one.
    EXPECT_EQ(shortcuts().value(0), QStringLiteral("F6"));
    EXPECT_TRUE(menu.isEnabled());
    // Out of the menu at once, deleted once its signal is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred deletes wait for an event loop, and none runs after the trigger, so the call above
    // delivers them by hand.
    EXPECT_TRUE(gone.isNull());
}

TEST_F(RecentMenuManagerTest, DeletingTheLastMissingEntryDisablesTheMenu)
{
    manager.addEntry(QStringLiteral("/nowhere/gone.cskpr"));
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("delete entry"));
    menu.actions()[0]->trigger();
    // Deleting the only entry has to end in the same state as clearing the list, disabled menu
    // included.
    EXPECT_TRUE(manager.save().isEmpty());
    EXPECT_EQ(texts(), tail);
    EXPECT_FALSE(menu.isEnabled());
}

TEST(RecentMenuManager, OnlyTheTopEntryAnswersF6)
{
    const Testing::TemporaryDirectory directory;
    QWidget window;
    auto *const bar = new QMenuBar(&window);
    // F6 is found only if the menu hangs in the active window's menu bar. The window is declared
    // before the manager, so the menu outlives it.
    QMenu *const menu = bar->addMenu(QStringLiteral("File"))->addMenu(QStringLiteral("Recent"));
    Feldspar::RecentMenuManager manager(menu);
    QStringList paths;
    // The file added last is on top, so paths.constLast() is the entry F6 must open. Both files
    // exist, so neither would raise the question.
    for (const char *name : {"second.cskpr", "top.cskpr"}) {
        paths.append(QString::fromStdString(directory.file(name)));
        QFile file(paths.constLast());
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        manager.addEntry(paths.constLast());
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy selected(&manager, &Feldspar::RecentMenuManager::fileSelected);
    QTest::keyClick(&window, Qt::Key_F6);
    // If both entries had F6, Qt would treat the key as ambiguous and trigger neither, and the
    // count would be 0.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), paths.constLast());
}

} // namespace
