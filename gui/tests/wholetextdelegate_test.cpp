// Texts longer than a line edit's default maximum (32,767 characters) through the editors of the tree
// and the field table: edited and confirmed unchanged, they stay whole and change nothing.

#include "gui/fielddelegate.h"
#include "gui/fieldmodel.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/wholetextdelegate.h"
#include "testing/gui/screenshot.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "testing/writestore.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// 40,000 characters, with a mark at the end that a cut would lose.
QString longText(QChar filler)
{
    return QString(39'997, filler) + QStringLiteral("end");
}

TEST(WholeTextDelegate, ItsLineEditorsTakeATextWholeAndWriteItBackWhole)
{
    const QString text = longText(QLatin1Char('x'));
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text, Qt::EditRole);
    QtGui::WholeTextDelegate delegate;
    QWidget parent;
    const std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto *const lineEdit = qobject_cast<QLineEdit *>(editor.get());
    ASSERT_NE(lineEdit, nullptr);
    delegate.setEditorData(lineEdit, model.index(0, 0));
    EXPECT_EQ(lineEdit->text(), text);
    model.setData(model.index(0, 0), QString(), Qt::EditRole);
    delegate.setModelData(lineEdit, &model, model.index(0, 0));
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), text);
}

// A store whose one account has a long label, and a field with a long name and a long value.
class LongTextEditing : public Testing::MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QString path = file(QStringLiteral("long.cskpr"));
        Testing::writeStore(path.toStdString(), std::string(), [this](Io::NodeEntry &root) {
            auto *const account = new Io::AccountEntry(label.toStdString(), &root);
            account->fields().emplace_back(account, name.toStdString(), value.toStdString());
        });
        makeWindow();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->openFile(path));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
        ASSERT_TRUE(tree && table);
    }

    // F2 on the cell, then Return in the editor it opens, without typing; gives the editor's text.
    QString editUnchanged(QAbstractItemView &view, const QModelIndex &index, const QString &screenshot)
    {
        view.setFocus();
        view.setCurrentIndex(index);
        QTest::keyClick(&view, Qt::Key_F2);
        auto *const editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor || !view.isAncestorOf(editor)) {
            ADD_FAILURE() << "F2 opened no line editor";
            return QString();
        }
        const QString edited = editor->text();
        Testing::saveScreenshot(*window, screenshot);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return edited;
    }

    const QString label = longText(QLatin1Char('a'));
    const QString name = longText(QLatin1Char('n'));
    const QString value = longText(QChar(0x00e4)); // two bytes each in the store
    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
};

TEST_F(LongTextEditing, F2ThenReturnKeepsEveryTextWholeAndTheStoreUnchanged)
{
    const QModelIndex account = tree->model()->index(0, 0, tree->model()->index(0, 0));
    ASSERT_EQ(account.data().toString(), label);
    EXPECT_EQ(editUnchanged(*tree, account, QStringLiteral("gui-long-label-editing")), label);
    const QModelIndex shown = tree->model()->index(0, 0, tree->model()->index(0, 0));
    EXPECT_EQ(shown.data().toString(), label);

    tree->setCurrentIndex(shown);
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(editUnchanged(*table, table->model()->index(0, 0), QStringLiteral("gui-long-name-editing")), name);
    EXPECT_EQ(editUnchanged(*table, table->model()->index(0, 1), QStringLiteral("gui-long-value-editing")), value);
    EXPECT_EQ(table->model()->index(0, 0).data(Qt::EditRole).toString(), name);
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::EditRole).toString(), value);

    EXPECT_FALSE(window->windowTitle().startsWith(QLatin1Char('*'))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->findChild<QUndoStack *>()->count(), 0);
}

} // namespace
