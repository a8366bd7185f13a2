// Undo and redo from the window's keys after each kind of edit, with the tree and the table agreeing
// afterwards; and the password generator's shortcut.

#include "gui/entrymodel.h"
#include "gui/fieldmodel.h"
#include "gui/passwordgeneratordialog.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/samplestore.h"
#include "testing/gui/modalanswerer.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QInputDialog>
#include <QMetaObject>
#include <QMimeData>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Testing::MainWindowTest;

// Opens the sample store in a real window, then lets tests drive it through keys, slots and
// models. The helpers are public, and window is re-exported, because the edits in the parameter
// list are free lambdas that reach the fixture from outside. Nothing here keeps a model index
// between calls: rows move and vanish under undo, so entries are looked up by label again.
class WindowUndo : public MainWindowTest
{
public:
    using MainWindowTest::window;

protected:
    void SetUp() override
    {
        // The base fixture goes first, then the window is shown and made active before the store
        // is opened. A failed assertion in here makes googletest skip the test body, so the tests
        // can rely on tree and table being set.
        MainWindowTest::SetUp();
        makeWindow();
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const QString path = file(QStringLiteral("sample.cskpr"));
        Testing::writeSampleStore(path.toStdString(), std::string());
        ASSERT_TRUE(window->openFile(path));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
    }

public:
    // Searches the model the tree shows, so the result belongs to the proxy and suits
    // setCurrentIndex. Tests also use it to ask whether an entry exists: an invalid index means it
    // is not there.
    QModelIndex entryIndex(const QStringList &labels) const { return Testing::indexByLabels(*tree->model(), labels); }
    // The cast is not checked, so the table must have its FieldModel by the time a test calls
    // this.
    QtGui::FieldModel &fields() const { return *qobject_cast<QtGui::FieldModel *>(table->model()); }
    QtGui::EntryModel &entries() const { return *window->findChild<QtGui::EntryModel *>(); }
    // The whole tree as text, with each account's fields, so that a state can be compared after undo.
    QString snapshot() const
    {
        QString text;
        // A std::function, as a lambda held in an auto variable could not call itself by name. The
        // indentation by depth makes a change of parent visible: "Online banking" has two leading
        // spaces under Banking but one directly under the root.
        std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
            const QAbstractItemModel *const model = tree->model();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                text += QString(depth, QLatin1Char(' ')) + index.data().toString() + QLatin1Char('\n');
                walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return text;
    }
    // The tree's current entry is the table's account, or a category while the table shows none.
    ::testing::AssertionResult treeAndTableAgree() const
    {
        const QModelIndex current = tree->currentIndex();
        const Io::AccountEntry *const account = fields().accountEntry();
        const QAbstractProxyModel *const proxy = qobject_cast<const QAbstractProxyModel *>(tree->model());
        // The tree's index belongs to the proxy, while the entry model understands just its own
        // indexes, hence mapToSource.
        const Io::Entry *const entry = current.isValid() ? entries().entry(proxy->mapToSource(current)) : nullptr;
        // With an account in the table, the tree must be on that very object; an equal label is
        // not enough. With none, the tree may have no current entry or be on a category, but being
        // on an account is a mismatch.
        if (account ? entry == account : !entry || entry->type() == Io::EntryType::Node) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "tree shows \"" << current.data().toString().toStdString() << "\", the table another account";
    }
    // Writes a row as name=value; with a star before the semicolon if its type is 1, so "a=b;"
    // becomes "a=b*;" when just the type changes. The edit role is read because the display role
    // can give bullets in place of a hidden value.
    QString fieldsText() const
    {
        QString text;
        for (int row = 0; row < fields().rowCount(); ++row) {
            text += fields().index(row, 0).data(Qt::EditRole).toString() + QLatin1Char('=') +
                    fields().index(row, 1).data(Qt::EditRole).toString() +
                    (fields().index(row, 0).data(QtGui::FieldTypeRole).toInt() == 1 ? QStringLiteral("*") : QString()) +
                    QLatin1Char(';');
        }
        return text;
    }
    // The keys act through the window's shortcuts, which need it active again after a dialog.
    void pressInWindow(Qt::KeyboardModifiers modifiers)
    {
        // The assertion below leaves this helper alone, not the calling test, which goes on to its
        // own checks without the key having been sent.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Z, modifiers);
    }
    void undo() { pressInWindow(Qt::ControlModifier); }
    void redo() { pressInWindow(Qt::ControlModifier | Qt::ShiftModifier); }
    bool modified() const { return window->windowTitle().startsWith(QLatin1Char('*')); }
    void selectAccount()
    {
        tree->setCurrentIndex(entryIndex({QStringLiteral("Banking"), QStringLiteral("Online banking")}));
    }
    // Changes the selection but not the table's current index. ClearAndSelect drops earlier
    // selections, so the slot called next finds a single cell.
    void selectCell(int row, int column)
    {
        table->selectionModel()->select(fields().index(row, column), QItemSelectionModel::ClearAndSelect);
    }

    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
    Testing::ModalAnswerer answerer;
};

// Declared ahead because EditCase takes a reference to it, while the class itself needs EditCase
// as its parameter type.
class WindowUndoEdits;

struct EditCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the list and
    // consist of characters googletest accepts there.
    const char *name;
    std::function<void(WindowUndoEdits &)> edit;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowUndoEdits : public WindowUndo, public ::testing::WithParamInterface<EditCase>
{
public:
    void selectRoot() { tree->setCurrentIndex(tree->model()->index(0, 0)); }
    // Calls the slot by name through the meta-object, which also reaches slots that are not
    // public. The result is false if no such slot exists; on the window's own thread the slot has
    // finished when this returns.
    bool invoke(const char *slot) { return QMetaObject::invokeMethod(window.get(), slot); }
    // Call this before the slot that opens the dialog, because that call does not return until the
    // dialog is answered. The name is captured by value since the lambda runs after this function
    // has ended.
    void answerName(const QString &name)
    {
        answerer.answer(QStringLiteral("OK"),
                        [name](QWidget &dialog) { qobject_cast<QInputDialog *>(&dialog)->setTextValue(name); });
    }
};

TEST_P(WindowUndoEdits, UndoAndRedoByKeysKeepTreeAndTableTogether)
{
    selectAccount();
    const QString treeBefore = snapshot();
    const QString fieldsBefore = fieldsText();
    // One edit may push several commands, so the test counts steps as a difference of stack
    // indexes. Adding an account, for example, takes two undos: its name and its insertion.
    const int stepsBefore = window->findChild<QUndoStack *>()->index();
    GetParam().edit(*this);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(modified());
    const QString treeAfter = snapshot();
    // Removing or moving the account takes it from under Banking. There is then nothing to select,
    // and the changed tree satisfies the assertion below.
    if (entryIndex({QStringLiteral("Banking"), QStringLiteral("Online banking")}).isValid()) {
        selectAccount();
    }
    const QString fieldsAfter = fieldsText();
    ASSERT_TRUE(treeAfter != treeBefore || fieldsAfter != fieldsBefore) << "the edit changed nothing";
    const int steps = window->findChild<QUndoStack *>()->index() - stepsBefore;
    // With no steps the loops below would not run, and undo would go untested.
    ASSERT_GT(steps, 0);

    // Another entry selected meanwhile: a field command's undo brings its account back to the tree.
    tree->setCurrentIndex(entryIndex({QStringLiteral("Mail")}));
    for (int i = 0; i < steps; ++i) {
        undo();
        EXPECT_TRUE(treeAndTableAgree());
    }
    EXPECT_EQ(snapshot(), treeBefore);
    // The last undo may leave the table on another account, so the original one is selected before
    // its fields are compared.
    selectAccount();
    EXPECT_EQ(fieldsText(), fieldsBefore);

    tree->setCurrentIndex(entryIndex({QStringLiteral("Mail")}));
    for (int i = 0; i < steps; ++i) {
        redo();
        EXPECT_TRUE(treeAndTableAgree());
    }
    EXPECT_EQ(snapshot(), treeAfter);
    // After a redone removal or move the path is gone again, and the tree comparison alone
    // decides.
    if (entryIndex({QStringLiteral("Banking"), QStringLiteral("Online banking")}).isValid()) {
        selectAccount();
        EXPECT_EQ(fieldsText(), fieldsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, WindowUndoEdits,
    ::testing::Values(EditCase{"AddAccount",
                               [](WindowUndoEdits &test) {
                                   auto &self = static_cast<WindowUndoEdits &>(test);
                                   self.selectRoot();
                                   self.answerName(QStringLiteral("Shop"));
                                   ASSERT_TRUE(self.invoke("addAccount"));
                               }},
                      EditCase{"RemoveAccount",
                               [](WindowUndoEdits &test) {
                                   auto &self = static_cast<WindowUndoEdits &>(test);
                                   ASSERT_TRUE(self.invoke("removeEntry"));
                               }},
                      EditCase{"MoveAccount",
                               [](WindowUndoEdits &test) {
                                   QtGui::EntryModel &model = test.entries();
                                   const QModelIndex root = model.index(0, 0);
                                   const QModelIndex banking = model.index(0, 0, root);
                                   // Moves one row from Banking to before row 2 of the root.
                                   // Banking is row 0 and Mail row 1, so the account lands behind
                                   // Mail. The parents differ, so the target row needs no
                                   // correction for the row taken out.
                                   ASSERT_TRUE(model.moveRows(banking, 0, 1, root, 2));
                               }},
                      EditCase{"InsertField",
                               [](WindowUndoEdits &test) {
                                   test.selectCell(1, 0);
                                   ASSERT_TRUE(QMetaObject::invokeMethod(test.window.get(), "insertRow"));
                               }},
                      EditCase{"RemoveField",
                               [](WindowUndoEdits &test) {
                                   test.selectCell(0, 1);
                                   ASSERT_TRUE(QMetaObject::invokeMethod(test.window.get(), "removeRows"));
                               }},
                      EditCase{"MarkField",
                               [](WindowUndoEdits &test) {
                                   test.selectCell(0, 0);
                                   ASSERT_TRUE(QMetaObject::invokeMethod(test.window.get(), "markAsPasswordField"));
                               }},
                      EditCase{"EditValue",
                               [](WindowUndoEdits &test) {
                                   ASSERT_TRUE(test.fields().setData(test.fields().index(0, 1), QStringLiteral("john"),
                                                                     Qt::EditRole));
                               }},
                      EditCase{"AppendField",
                               [](WindowUndoEdits &test) {
                                   // Writes just the name in column 0, leaving the value alone.
                                   ASSERT_TRUE(test.fields().setData(test.fields().index(2, 0), QStringLiteral("pin"),
                                                                     Qt::EditRole));
                               }},
                      EditCase{"Paste",
                               [](WindowUndoEdits &test) {
                                   test.selectCell(0, 0);
                                   // The text has two lines of two tab-separated parts, a with b
                                   // and c with d. It goes straight to the slot, so the test does
                                   // not depend on the system clipboard.
                                   ASSERT_TRUE(
                                       QMetaObject::invokeMethod(test.window.get(), "insertFields",
                                                                 Q_ARG(QString, QStringLiteral("a\tb\nc\td\n"))));
                               }}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

TEST_F(WindowUndo, TheTableLetsGoOfAnAccountThatLeavesTheTree)
{
    // With the root selected, the new account becomes its direct child, which is why the path
    // below is just "Shop".
    tree->setCurrentIndex(tree->model()->index(0, 0));
    answerer.answer(QStringLiteral("OK"), [](QWidget &dialog) {
        qobject_cast<QInputDialog *>(&dialog)->setTextValue(QStringLiteral("Shop"));
    });
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "addAccount"));
    tree->setCurrentIndex(entryIndex({QStringLiteral("Shop")}));
    // Kept to compare addresses. The account is destroyed by the new edit near the end, so this
    // pointer must not be used after that.
    const Io::AccountEntry *const shop = fields().accountEntry();
    ASSERT_TRUE(shop);
    ASSERT_TRUE(fields().setData(fields().index(0, 0), QStringLiteral("user"), Qt::EditRole));
    // Elsewhere in the tree meanwhile; the field's undo brings the table and the tree back to the shop.
    tree->setCurrentIndex(entryIndex({QStringLiteral("Mail")}));
    // Undo the field, the name and the insertion: the account leaves the tree.
    undo();
    EXPECT_EQ(fields().accountEntry(), shop);
    EXPECT_EQ(tree->currentIndex(), entryIndex({QStringLiteral("Shop")}));
    undo();
    undo();
    EXPECT_FALSE(entryIndex({QStringLiteral("Shop")}).isValid());
    // The undone commands still keep the account alive here, so its address cannot have been
    // reused and the comparison means something.
    EXPECT_NE(fields().accountEntry(), shop);
    EXPECT_TRUE(treeAndTableAgree());
    // A new edit drops the undone commands and with them the account itself.
    tree->setCurrentIndex(entryIndex({QStringLiteral("Mail")}));
    // Pushing a command on a QUndoStack deletes those that could have been redone.
    ASSERT_TRUE(fields().setData(fields().index(0, 1), QStringLiteral("jd@example.org"), Qt::EditRole));
    EXPECT_TRUE(treeAndTableAgree());
    // Reads through the table once the shop is destroyed, to show that it works on Mail's fields
    // and not on the dead account.
    EXPECT_EQ(fields().rowCount(), 2);
}

TEST_F(WindowUndo, RemovalsAndMovesMarkTheStoreChanged)
{
    ASSERT_FALSE(modified());
    QtGui::EntryModel &model = entries();
    const QModelIndex root = model.index(0, 0);
    // Online banking out of Banking, behind Mail.
    ASSERT_TRUE(model.moveRows(model.index(0, 0, root), 0, 1, root, 2));
    EXPECT_TRUE(modified());
    // Clears the mark between edits; otherwise the next expectation would pass because of the
    // previous change.
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "setSomethingChanged", Q_ARG(bool, false)));
    // The move put the account directly under the root, so the path no longer includes Banking. It
    // stays the current entry for removeEntry further down.
    tree->setCurrentIndex(entryIndex({QStringLiteral("Online banking")}));
    selectCell(1, 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "removeRows"));
    EXPECT_TRUE(modified());
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "setSomethingChanged", Q_ARG(bool, false)));
    ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "removeEntry"));
    EXPECT_TRUE(modified());
    EXPECT_FALSE(entryIndex({QStringLiteral("Online banking")}).isValid());
    EXPECT_TRUE(treeAndTableAgree());
    EXPECT_TRUE(answerer.allAnswered());
}

TEST_F(WindowUndo, CtrlGOpensAnotherPasswordGeneratorEachTime)
{
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_G, Qt::ControlModifier);
    const QList<QtGui::PasswordGeneratorDialog *> dialogs = window->findChildren<QtGui::PasswordGeneratorDialog *>();
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_NE(dialogs[0], dialogs[1]);
    for (QtGui::PasswordGeneratorDialog *const dialog : dialogs) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
    }
    // A QPointer turns null when its object is destroyed, so it can be asked about the dialog
    // after closing.
    QPointer<QtGui::PasswordGeneratorDialog> first = dialogs[0];
    first->close();
    // Deferred deletions normally wait for the event loop, which the test does not enter here.
    // Sending them explicitly destroys the closed dialog before the checks, while the other one
    // must survive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(window->findChildren<QtGui::PasswordGeneratorDialog *>().size(), 1);
}

} // namespace
