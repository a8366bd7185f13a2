// The window's shortcuts while the account filter has the focus, as it has after start and after
// every open.

#include "gui/tests/dialoganswers.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>

namespace {

class WindowShortcutsInTheFilter : public Testing::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const QString path = file(QStringLiteral("sample.cskpr"));
        Testing::writeSampleStore(path.toStdString(), std::string());
        ASSERT_TRUE(window->openFile(path));
        filter = widget<QLineEdit>("accountFilterLineEdit");
        filter->setFocus();
        ASSERT_TRUE(filter->hasFocus());
    }

    QLineEdit *filter = nullptr;
};

TEST_F(WindowShortcutsInTheFilter, UndoUndoesTheStoresLastEdit)
{
    QAbstractItemModel *const tree = widget<QTreeView>("treeView")->model();
    ASSERT_TRUE(tree->setData(Testing::indexByLabels(*tree, {QStringLiteral("Mail")}), QStringLiteral("Post")));
    QTest::keyClicks(filter, QStringLiteral("po"));
    QTest::keyClick(filter, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->findChild<QUndoStack *>()->index(), 0);
    EXPECT_EQ(filter->text(), QStringLiteral("po")) << "the filter's own typing stays";
}

TEST_F(WindowShortcutsInTheFilter, CtrlUShowsTheUndoStackAndCtrlEExports)
{
    QTest::keyClicks(filter, QStringLiteral("bank"));
    QTest::keyClick(filter, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(action("actionShowUndoStack")->isChecked());
    const QUndoView *const view = undoView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());

    Testing::ModalAnswerer answerer;
    QString caption;
    Testing::answerFileDialog(answerer, file(QStringLiteral("export.txt")), &caption);
    QSignalSpy exported(action("actionExport"), &QAction::triggered);
    QTest::keyClick(filter, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exported.count(), 1);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("export.txt"))));
    EXPECT_EQ(filter->text(), QStringLiteral("bank"));
}

} // namespace
