// The recent-files menu driven through a real menu bar with the pointer.

#include "widgets/recentmenumanager.h"

#include "testing/gui/modalanswerer.h"
#include "testing/gui/qtprinters.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using XvfbRecentMenuManager = Testing::XvfbTest;

// Looks an entry up by its "file_path" property, since the visible text is not the plain path: an
// ampersand is doubled there. Actions without that property yield an empty string and are passed
// over; with no match the result is null, so check it before use.
QAction *entry(const QMenu &menu, const QString &path)
{
    for (QAction *const action : menu.actions()) {
        if (action->property("file_path").toString() == path) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(XvfbRecentMenuManager, DeletingAMissingFilesEntryThroughTheMenu)
{
    QIcon::setThemeName(QStringLiteral("breeze"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Recent files"));
    QMenu *const fileMenu = window.menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(QStringLiteral("&Open..."));
    QMenu *const recent = fileMenu->addMenu(QStringLiteral("Recent"));
    Feldspar::RecentMenuManager manager(recent);
    const QString gone = QStringLiteral("/nowhere/gone & lost.cskpr");
    const QString other = QStringLiteral("/nowhere/other.cskpr");
    manager.restore({gone, other});
    window.resize(480, 300);
    window.move(30, 30);
    ASSERT_TRUE(Testing::showAndActivate(window));

    // Opens File and then its submenu, waiting up to three seconds for each, because the submenu's
    // entry can only be clicked once the File menu is on screen. The lambda returns nothing, as
    // the ASSERT macros require.
    const auto openRecentMenu = [&] {
        ASSERT_TRUE(
            Testing::clickAt(*window.menuBar(), window.menuBar()->actionGeometry(fileMenu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileMenu->isVisible(); }, 3000));
        ASSERT_TRUE(Testing::clickAt(*fileMenu, fileMenu->actionGeometry(recent->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return recent->isVisible(); }, 3000));
    };
    openRecentMenu();
    Testing::processEventsFor(200);
    Testing::saveScreenScreenshot(QStringLiteral("recentmenumanager-xvfb-menu"));

    // The handler has to be registered before the click on the entry, which is what brings the
    // question up.
    Testing::ModalAnswerer answerer;
    answerer.answer(QString(), [](QWidget &box) {
        ASSERT_TRUE(Testing::showAndActivate(box));
        Testing::saveScreenshot(box, QStringLiteral("recentmenumanager-xvfb-question"));
        for (QPushButton *const button : box.findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("delete entry")) {
                ASSERT_TRUE(Testing::clickAt(*button));
                return;
            }
        }
        ADD_FAILURE() << "no \"delete entry\" button";
    });
    QAction *const goneEntry = entry(*recent, gone);
    ASSERT_NE(goneEntry, nullptr);
    // Qt takes a single ampersand in an action's text as a mnemonic marker, so the "&" of the path
    // must be shown as "&&" to appear as one character.
    EXPECT_EQ(goneEntry->text(), QStringLiteral("/nowhere/gone && lost.cskpr"));
    ASSERT_TRUE(Testing::clickAt(*recent, recent->actionGeometry(goneEntry).center()));
    // Waits for both the handler to have run and the question to be gone, so that the checks below
    // see the menu after the answer was acted on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.allAnswered() && !QApplication::activeModalWidget(); }, 5000));
    Testing::processEventsFor(200);

    EXPECT_EQ(manager.save(), QStringList{other});
    EXPECT_TRUE(recent->isEnabled());
    // The shortcut belongs to the position and not to the file: the remaining path is now first
    // and carries F6.
    EXPECT_EQ(recent->actions().constFirst()->shortcut(), QKeySequence(Qt::Key_F6));

    // The menu works on with what is left.
    openRecentMenu();
    EXPECT_EQ(recent->actions().size(), 3);
    // One Escape for the submenu and one for the File menu, as each press closes the innermost
    // open menu.
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
}

} // namespace
