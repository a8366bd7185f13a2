#include "gui/entrymodel.h"
#include "gui/fieldmodel.h"
#include "gui/tests/entrytree.h"
#include "gui/tests/mainwindowfixture.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"
#include "testing/casename.h"
#include "testing/gui/modalanswerer.h"
#include "testing/writestore.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using Testing::MainWindowTest;

// GuiTesting::sampleTree in a store without a password.
void writeStore(const std::string &path)
{
    Testing::writeStore(path, std::string(), [](Io::NodeEntry &root) {
        const std::unique_ptr<const Io::NodeEntry> sample = GuiTesting::sampleTree();
        for (const Io::Entry *const child : sample->children()) {
            root.adopt(child->clone());
        }
    });
}

// The field table shows the account that is the tree's current row, and nothing when there is none;
// what the current row did is recorded as "new from previous" at the moment of each signal.
class CurrentAccount : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QString path = file(QStringLiteral("current.cskpr"));
        writeStore(path.toStdString());
        ASSERT_TRUE(window->openFile(path));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
        filter = widget<QLineEdit>("accountFilterLineEdit");
        ASSERT_TRUE(tree && table && filter);
        entries =
            qobject_cast<QtGui::EntryModel *>(qobject_cast<QSortFilterProxyModel *>(tree->model())->sourceModel());
        ASSERT_NE(entries, nullptr);
        QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, window.get(),
                         [this](const QModelIndex &current, const QModelIndex &previous) {
                             changes << label(current) + QStringLiteral(" from ") + label(previous);
                         });
    }

    static QString label(const QModelIndex &index)
    {
        return index.isValid() ? index.data().toString() : QStringLiteral("none");
    }
    QModelIndex treeIndex(const QStringList &labels) const { return Testing::indexByLabels(*tree->model(), labels); }
    QModelIndex entryIndex(const QStringList &labels) const { return Testing::indexByLabels(*entries, labels); }
    QtGui::FieldModel *fields() const { return qobject_cast<QtGui::FieldModel *>(table->model()); }
    // The label of the account the table shows, or "none".
    QString tableAccount() const
    {
        const Io::AccountEntry *const account = fields()->accountEntry();
        return account ? QString::fromStdString(std::string(account->label())) : QStringLiteral("none");
    }
    void makeCurrent(const QStringList &labels)
    {
        const QModelIndex index = treeIndex(labels);
        ASSERT_TRUE(index.isValid()) << labels.join(QLatin1Char('/')).toStdString();
        tree->setCurrentIndex(index);
        changes.clear();
    }

    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
    QLineEdit *filter = nullptr;
    QtGui::EntryModel *entries = nullptr;
    QStringList changes;
};

struct FilterCase
{
    const char *name;
    QStringList current;
    const char *filter;
    const char *currentAfter; // the tree's current row afterwards, or "none"
    const char *tableAfter;   // the table's account afterwards, or "none"
};

void PrintTo(const FilterCase &c, std::ostream *out)
{
    *out << c.name;
}

class CurrentAccountFilter : public CurrentAccount, public ::testing::WithParamInterface<FilterCase>
{};

// A filter that hides the current row leaves the tree without one and the table empty, with the
// signals of any change of the current row; one that keeps it shown changes nothing about either.
TEST_P(CurrentAccountFilter, TheTableFollowsTheTreesCurrentRow)
{
    const FilterCase &c = GetParam();
    makeCurrent(c.current);
    const QString before = tree->currentIndex().data().toString();
    filter->setText(QString::fromLatin1(c.filter));
    EXPECT_EQ(label(tree->currentIndex()), QString::fromLatin1(c.currentAfter));
    EXPECT_EQ(tableAccount(), QString::fromLatin1(c.tableAfter));
    if (QString::fromLatin1(c.currentAfter) == QLatin1String("none")) {
        EXPECT_EQ(changes, QStringList{QStringLiteral("none from ") + before});
        EXPECT_EQ(table->model()->rowCount(), 0);
    } else {
        EXPECT_TRUE(changes.isEmpty()) << changes.join(QStringLiteral("; ")).toStdString();
    }

    // Clearing the filter brings the rows back, not the current row.
    filter->clear();
    EXPECT_EQ(label(tree->currentIndex()), QString::fromLatin1(c.currentAfter));
    EXPECT_EQ(tableAccount(), QString::fromLatin1(c.tableAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, CurrentAccountFilter,
    ::testing::Values(FilterCase{"HidesItWithItsCategory", {"Mail", "Provider"}, "bank", "none", "none"},
                      FilterCase{"HidesItBesideAMatch", {"Mail", "Provider"}, "work", "none", "none"},
                      FilterCase{"HidesACurrentCategory", {"Bank"}, "work", "none", "none"},
                      FilterCase{"KeepsItByItsLabel", {"Mail", "Provider"}, "PROV", "Provider", "Provider"},
                      FilterCase{"KeepsItByItsCategory", {"Mail", "Provider"}, "mail", "Provider", "Provider"},
                      FilterCase{"KeepsItWithAnEmptyFilter", {"Mail", "Provider"}, "", "Provider", "Provider"}),
    Testing::caseName);

// The table edits nothing of an account the filter hid: every field action finds no account.
TEST_F(CurrentAccount, AHiddenAccountIsNotEditedThroughTheTable)
{
    makeCurrent({QStringLiteral("Mail"), QStringLiteral("Provider")});
    filter->setText(QStringLiteral("bank"));
    Testing::ModalAnswerer answerer;
    for (const char *slot : {"insertRow", "removeRows", "markAsPasswordField"}) {
        answerer.answer(QStringLiteral("OK"));
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot));
    }
    EXPECT_EQ(answerer.seenTexts(), QStringList(3, QStringLiteral("There's no account selected.")));
    EXPECT_FALSE(fields()->setData(fields()->index(0, 1), QStringLiteral("changed")));
    filter->clear();
    makeCurrent({QStringLiteral("Mail"), QStringLiteral("Provider")});
    EXPECT_EQ(fields()->index(1, 1).data(Qt::EditRole).toString(), QStringLiteral("secret"));
}

// Qt itself drops the current row without a signal when an edit under the filter hides it: a move
// into a category that shows only its match, or a rename of the category that showed it. The table
// follows there too.
TEST_F(CurrentAccount, AnEditUnderTheFilterThatHidesTheCurrentAccountEmptiesTheTable)
{
    filter->setText(QStringLiteral("mail"));
    makeCurrent({QStringLiteral("Mail"), QStringLiteral("Provider")});
    ASSERT_EQ(tableAccount(), QStringLiteral("Provider"));
    ASSERT_TRUE(entries->moveRows(entryIndex({QStringLiteral("Mail")}), 0, 1, entryIndex({QStringLiteral("Bank")}), 1));
    EXPECT_FALSE(tree->currentIndex().isValid());
    EXPECT_EQ(tableAccount(), QStringLiteral("none"));
    action("actionUndo")->trigger();
    EXPECT_EQ(tableAccount(), QStringLiteral("none"));

    makeCurrent({QStringLiteral("Mail"), QStringLiteral("Work")});
    ASSERT_EQ(tableAccount(), QStringLiteral("Work"));
    ASSERT_TRUE(entries->setData(entryIndex({QStringLiteral("Mail")}), QStringLiteral("Post"), Qt::EditRole));
    EXPECT_FALSE(treeIndex({QStringLiteral("Post")}).isValid());
    EXPECT_FALSE(tree->currentIndex().isValid());
    EXPECT_EQ(tableAccount(), QStringLiteral("none"));
}

} // namespace
