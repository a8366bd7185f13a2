/*
 * Runs the filter proxy over a small tree of entries and compares the labels it shows with what
 * the filter calls for: a match keeps its ancestors, and a matching category also shows its direct
 * children. The fixture connects tree, entry model and proxy; tests that edit the tree do so
 * through the entry model and look at the outcome through the proxy. The tests outside the fixture
 * cover a proxy without a source, one over a plain item model and one whose source is destroyed.
 */
#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/entrypaths.h"

#include "entrytree.h"
#include "modeltester.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using QtGui::EntryFilterModel;
using QtGui::EntryModel;

class EntryFilterModelTest : public ::testing::Test
{
protected:
    EntryFilterModelTest()
    {
        // The model gets a plain pointer; the tree stays with the fixture.
        model.setRootEntry(root.get());
        filter.setSourceModel(&model);
        filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    }

    // The labels of every row the proxy shows, walking its whole tree.
    std::set<std::string> shown() const
    {
        // A set counts equal labels once, so the sizes compared below rely on the labels of the
        // sample tree being distinct.
        std::set<std::string> labels;
        // The invalid index is the parent of the top rows. The order in which rows are visited
        // does not matter, since the labels end up in a set.
        std::vector<QModelIndex> pending{QModelIndex()};
        while (!pending.empty()) {
            const auto parent = pending.back();
            pending.pop_back();
            for (auto row = 0; row < filter.rowCount(parent); ++row) {
                const auto index = filter.index(row, 0, parent);
                labels.insert(index.data().toString().toStdString());
                pending.push_back(index);
            }
        }
        return labels;
    }

    // Declared first so that it is destroyed last: members go in reverse order, the filter before
    // the model and the model before the tree it points to.
    std::unique_ptr<Io::NodeEntry> root = GuiTesting::sampleTree();
    EntryModel model;
    EntryFilterModel filter;
};

TEST_F(EntryFilterModelTest, AMatchKeepsItsAncestorsAndAMatchingCategoryShowsItsChildren)
{
    GuiTesting::ModelTester tester(&filter);
    filter.setFilterRegularExpression(QStringLiteral("mail"));
    // "x" is missing: Mail matches and shows its child Old, but Old does not match and so does not
    // show its own child. Bank is there only on account of Mailbox.
    EXPECT_EQ(shown(), (std::set<std::string>{"accounts", "Mail", "Provider", "Work", "Old", "Bank", "Mailbox"}));
}

TEST_F(EntryFilterModelTest, AnEmptyExpressionShowsEverythingAndANonMatchingOneNothing)
{
    // The whole sample tree: accounts, Mail with Provider, Work and Old, x below Old, and Bank
    // with Mailbox.
    EXPECT_EQ(shown().size(), 8u);
    filter.setFilterRegularExpression(QStringLiteral("^nothing$"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(filter.rowCount(), 0);
    filter.setFilterRegularExpression(QString());
    EXPECT_EQ(shown().size(), 8u);
}

TEST_F(EntryFilterModelTest, AMatchDeepDownShowsTheWayToIt)
{
    filter.setFilterRegularExpression(QStringLiteral("^x$"));
    // Provider and Work stay hidden, because Mail is shown here as an ancestor of x and not as a
    // match.
    EXPECT_EQ(shown(), (std::set<std::string>{"accounts", "Mail", "Old", "x"}));
}

TEST_F(EntryFilterModelTest, StaysConsistentWhileTheSourceChangesUnderAFilter)
{
    GuiTesting::ModelTester tester(&filter);
    filter.setFilterRegularExpression(QStringLiteral("mail"));
    // Decides what kind of entry insertRows() creates below.
    model.setInsertTypeToAccount();
    const auto bank = model.index(QtGui::entryFromPath(model, {"accounts", "Bank"}));
    ASSERT_TRUE(model.insertRows(0, 1, bank));
    // The new row is renamed first to a label that does not match and then to one that does, so it
    // crosses the filter's border while the tester is attached.
    ASSERT_TRUE(model.setData(model.index(0, 0, bank), QStringLiteral("Shop"), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(0, 0, bank), QStringLiteral("Mailshop"), Qt::EditRole));
    EXPECT_TRUE(shown().count("Mailshop"));
    const auto mail = model.index(QtGui::entryFromPath(model, {"accounts", "Mail"}));
    // Takes Provider and Work over to Bank, where they do not show because Bank does not match;
    // the next line removes Old, which is then at row 0. Mail is left without children but stays,
    // since its own label matches.
    ASSERT_TRUE(model.moveRows(mail, 0, 2, bank, 0));
    ASSERT_TRUE(model.removeRows(0, 1, mail));
    // The filter is evaluated as rows come and go; a category whose only match went away stays until
    // the filter is applied again.
    filter.invalidate();
    EXPECT_EQ(shown(), (std::set<std::string>{"accounts", "Mail", "Bank", "Mailbox", "Mailshop"}));
}

TEST_F(EntryFilterModelTest, ARenamedCategoryShowsOrHidesItsChildrenWhenTheFilterIsAppliedAgain)
{
    GuiTesting::ModelTester tester(&filter);
    filter.setFilterRegularExpression(QStringLiteral("mail"));
    EXPECT_FALSE(shown().count("x"));
    const auto old = model.index(QtGui::entryFromPath(model, {"accounts", "Mail", "Old"}));
    // The edit is made to Old, but the row that has to appear or vanish is its child x.
    ASSERT_TRUE(model.setData(old, QStringLiteral("Old mail"), Qt::EditRole));
    filter.invalidate();
    EXPECT_TRUE(shown().count("x"));
    ASSERT_TRUE(model.setData(old, QStringLiteral("Old"), Qt::EditRole));
    filter.invalidate();
    EXPECT_FALSE(shown().count("x"));
    // Now the expression changes instead of the label: "old" matches Old without regard to case,
    // so x shows.
    filter.setFilterRegularExpression(QStringLiteral("old"));
    EXPECT_TRUE(shown().count("x"));
}

// A rename under the filter leaves the category above shown although nothing in it matches any more;
// the next expression still comes as one layout change, without rows going first.
TEST_F(EntryFilterModelTest, ANewExpressionAfterAnEditUnderTheFilterIsOneLayoutChange)
{
    GuiTesting::ModelTester tester(&filter);
    filter.setFilterRegularExpression(QStringLiteral("mail"));
    const auto mailbox = model.index(QtGui::entryFromPath(model, {"accounts", "Bank", "Mailbox"}));
    ASSERT_TRUE(model.setData(mailbox, QStringLiteral("Box"), Qt::EditRole));
    EXPECT_TRUE(shown().count("Bank"));
    // The spies start after the rename, so rows that the rename itself took away are not counted.
    QSignalSpy removed(&filter, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
    QSignalSpy layoutChanged(&filter, &QAbstractItemModel::layoutChanged);
    filter.setFilterRegularExpression(QStringLiteral("mai"));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(layoutChanged.count(), 1);
    // Bank is gone, although no row removal was reported for it: it went with the layout change.
    EXPECT_EQ(shown(), (std::set<std::string>{"accounts", "Mail", "Provider", "Work", "Old"}));
}

// A view asks for the flags of a row again after every change; they must be those of the entry that
// is at that row now, also after a move within the category or a new filter put another one there.
TEST_F(EntryFilterModelTest, FlagsAreThoseOfTheEntryNowAtTheRow)
{
    // An index of the source. The moves below stay among the children of Mail, so its own row does
    // not change and the index can be used throughout.
    const auto mail = model.index(QtGui::entryFromPath(model, {"accounts", "Mail"}));
    // Looks the row up afresh on each call, since an index of the proxy must not be kept across a
    // move or a new filter.
    const auto firstUnderMail = [this, &mail] { return filter.index(0, 0, filter.mapFromSource(mail)); };
    const auto isCategoryRow = [](const QModelIndex &index) {
        const auto flags = index.flags();
        return flags.testFlag(Qt::ItemIsDropEnabled) && !flags.testFlag(Qt::ItemNeverHasChildren);
    };
    const auto isAccountRow = [](const QModelIndex &index) {
        const auto flags = index.flags();
        return !flags.testFlag(Qt::ItemIsDropEnabled) && flags.testFlag(Qt::ItemNeverHasChildren);
    };
    EXPECT_TRUE(isAccountRow(firstUnderMail()));
    // Brings Old, the category, from row 2 to row 0, where an account was.
    ASSERT_TRUE(model.moveRows(mail, 2, 1, mail, 0));
    EXPECT_EQ(firstUnderMail().data().toString(), QStringLiteral("Old"));
    EXPECT_TRUE(isCategoryRow(firstUnderMail()));
    // The destination is counted before the row is taken out, so with three children 3 means
    // behind the last one, and an account comes first again.
    ASSERT_TRUE(model.moveRows(mail, 0, 1, mail, 3));
    EXPECT_TRUE(isAccountRow(firstUnderMail()));
    // Old is the last child in the source but the first one shown, so the flags have to be those
    // of the mapped row and not of source row 0.
    filter.setFilterRegularExpression(QStringLiteral("^x$"));
    EXPECT_TRUE(isCategoryRow(firstUnderMail()));
    filter.setFilterRegularExpression(QStringLiteral("work"));
    EXPECT_EQ(firstUnderMail().data().toString(), QStringLiteral("Work"));
    EXPECT_TRUE(isAccountRow(firstUnderMail()));
}

// Asked while a new expression's layout change is about to happen, passesFilter tells which rows the
// change leaves shown: the main window lets go of a current row it is going to hide.
TEST_F(EntryFilterModelTest, PassesFilterForetellsWhatANewExpressionShows)
{
    // Indexes of the source and not of the filter, so that hidden rows can be asked about as well.
    // The walk starts at the row of accounts.
    std::vector<QPersistentModelIndex> entries;
    std::vector<QModelIndex> pending{model.index(0, 0)};
    while (!pending.empty()) {
        const auto index = pending.back();
        pending.pop_back();
        entries.emplace_back(index);
        for (auto row = 0; row < model.rowCount(index); ++row) {
            pending.push_back(model.index(row, 0, index));
        }
    }
    ASSERT_EQ(entries.size(), 8u);
    // Each pattern is set on top of the one before, so the changes go both ways: from "work" to
    // everything, from there to nothing at all, and from nothing back to some rows with "o".
    for (const auto *const pattern : {"mail", "^x$", "old", "bank", "work", "", "nothing", "o"}) {
        std::vector<bool> foretold;
        const auto foretelling = QObject::connect(&filter, &QAbstractItemModel::layoutAboutToBeChanged, [&] {
            // If the signal came more than once for one expression, the last answers would count.
            foretold.clear();
            for (const auto &entry : entries) {
                foretold.push_back(filter.passesFilter(entry));
            }
        });
        filter.setFilterRegularExpression(QString::fromLatin1(pattern));
        // The lambda refers to foretold, which ends with this round of the loop; left connected,
        // it would write to a dead vector in the next one.
        QObject::disconnect(foretelling);
        std::vector<bool> shown;
        for (const auto &entry : entries) {
            // A hidden row has no counterpart in the proxy and maps to an invalid index.
            shown.push_back(filter.mapFromSource(entry).isValid());
        }
        EXPECT_EQ(foretold, shown) << pattern;
        EXPECT_FALSE(filter.passesFilter(QModelIndex()));
    }
}

// With the filter hiding both categories, the base takes a move as a layout change that changes
// nothing, not even its mappings of the categories below them, which a view's persistent indexes
// keep: a moved category's mapping kept its old row, and the next expression mapped without end.
TEST_F(EntryFilterModelTest, AMoveBetweenHiddenCategoriesLeavesNoStaleMapping)
{
    GuiTesting::ModelTester tester(&filter);
    QTreeView view;
    view.setModel(&filter);
    // The view holds the expanded rows, and the current row set next, as persistent indexes. They
    // reach down to x, so the proxy has mappings to keep for the categories on the way there.
    view.expandAll();
    view.setCurrentIndex(
        filter.mapFromSource(model.index(QtGui::entryFromPath(model, {"accounts", "Mail", "Old", "x"}))));
    filter.setFilterRegularExpression(QStringLiteral("nothing"));
    const auto mail = model.index(QtGui::entryFromPath(model, {"accounts", "Mail"}));
    const auto bank = model.index(QtGui::entryFromPath(model, {"accounts", "Bank"}));
    // Row 2 of Mail is Old, which takes x along to its new place under Bank.
    ASSERT_TRUE(model.moveRows(mail, 2, 1, bank, 0));
    filter.setFilterRegularExpression(QStringLiteral("^x$"));
    EXPECT_EQ(shown(), (std::set<std::string>{"accounts", "Bank", "Old", "x"}));
    // Mapped to the proxy and back again: the entry reached at the end must still be x, which a
    // row kept from before the move could spoil.
    const auto x = filter.mapFromSource(model.index(QtGui::entryFromPath(model, {"accounts", "Bank", "Old", "x"})));
    EXPECT_EQ(model.entry(filter.mapToSource(x))->label(), "x");
}

TEST_F(EntryFilterModelTest, PassesEntryModelOperationsThrough)
{
    EXPECT_EQ(filter.entryModel(), &model);
    const auto mail = filter.mapFromSource(model.index(QtGui::entryFromPath(model, {"accounts", "Mail"})));
    EXPECT_TRUE(filter.isNode(mail));
    // The first row under Mail is an account. The invalid index below belongs to no entry and
    // counts as no category either.
    EXPECT_FALSE(filter.isNode(filter.index(0, 0, mail)));
    EXPECT_FALSE(filter.isNode(QModelIndex()));
    filter.setInsertTypeToAccount();
    // Set through the filter but read from the model, which shows that the call was passed on.
    EXPECT_EQ(model.insertType(), Io::EntryType::Account);
    filter.setInsertTypeToNode();
    EXPECT_EQ(model.insertType(), Io::EntryType::Node);
}

TEST(EntryFilterModel, WithAnotherSourceModelPassesNothingThrough)
{
    EntryFilterModel filter;
    EXPECT_EQ(filter.entryModel(), nullptr);
    // Called before there is any source; the call has to do nothing, and must not use a null entry
    // model.
    filter.setInsertTypeToAccount();
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("item")));
    filter.setSourceModel(&other);
    EXPECT_EQ(filter.entryModel(), nullptr);
    filter.setInsertTypeToAccount();
    // The row exists, but it belongs to a model that has no entries.
    EXPECT_FALSE(filter.isNode(filter.index(0, 0)));
    // The class name comes from the meta-object; if the class lacked Q_OBJECT, the name of its
    // base class would stand here.
    EXPECT_STREQ(filter.metaObject()->className(), "QtGui::EntryFilterModel");
}

// The label paths of every row a proxy shows.
std::set<std::string> shownPaths(const QAbstractItemModel &proxy, const QModelIndex &parent = QModelIndex(),
                                 const std::string &prefix = std::string())
{
    // Whole paths keep rows with equal labels under different parents apart, and a row shown under
    // the wrong parent makes a difference.
    std::set<std::string> paths;
    for (auto row = 0; row < proxy.rowCount(parent); ++row) {
        const auto index = proxy.index(row, 0, parent);
        const auto path = prefix + "/" + index.data().toString().toStdString();
        paths.insert(path);
        paths.merge(shownPaths(proxy, index, path));
    }
    return paths;
}

// Copies the labels below node into item, in the same order and with a recursion for each
// category. The item for node itself is made by the caller. appendRow() hands the new item over to
// its parent.
void mirror(const Io::NodeEntry &node, QStandardItem &item)
{
    for (const auto *const child : node.children()) {
        auto *const childItem = new QStandardItem(QString::fromUtf8(child->label()));
        item.appendRow(childItem);
        if (const auto *const childNode = Io::asNode(child)) {
            mirror(*childNode, *childItem);
        }
    }
}

// Over the entry model the filter reads the labels from the entries; over any other model it takes
// the text from the model row by row. Both must show the same rows.
TEST(EntryFilterModel, ShowsWhatTheSameFilterShowsOverAPlainModelOfTheTree)
{
    auto root = GuiTesting::sampleTree();
    auto *const bank = Io::asNode(root->children()[1]);
    // The label begins outside ASCII, so the two ways of reading labels also have to agree there
    // on what matches without regard to case. The literal is split because a hex escape takes in
    // all hex digits that follow, and the "e" would be one of them.
    new Io::AccountEntry("\xE2\x84\xAA"
                         "ey",
                         bank);
    auto *const deep = new Io::NodeEntry("Deep", root.get());
    // An account below three nested categories, so that a match has to keep its ancestors over
    // several levels. Empty, added next, is a category with nothing in it.
    new Io::AccountEntry("\xC5\xBFtore", new Io::NodeEntry("Deeper", new Io::NodeEntry("Deepest", deep)));
    new Io::NodeEntry("Empty", root.get());
    // The models are set up only once the tree is complete, because the entries above are created
    // directly in the tree and not through a model.
    EntryModel model;
    model.setRootEntry(root.get());
    QStandardItemModel plain;
    // The entry model shows the root entry as a row of its own, so the plain model needs an item
    // for it too.
    auto *const rootItem = new QStandardItem(QString::fromUtf8(root->label()));
    plain.appendRow(rootItem);
    mirror(*root, *rootItem);

    EntryFilterModel overEntries;
    overEntries.setSourceModel(&model);
    EntryFilterModel overPlain;
    overPlain.setSourceModel(&plain);
    // Compared first without an expression: if the trees already differed here, the comparisons
    // under a filter would prove nothing.
    ASSERT_EQ(shownPaths(overEntries), shownPaths(overPlain));
    for (const auto sensitivity : {Qt::CaseInsensitive, Qt::CaseSensitive}) {
        overEntries.setFilterCaseSensitivity(sensitivity);
        overPlain.setFilterCaseSensitivity(sensitivity);
        for (const auto *const pattern :
             {"mail", "MAIL", "k", "K", "s", "x", "^x$", "e.p", "deep", "empty", "o", "", "nothing"}) {
            overEntries.setFilterRegularExpression(QString::fromUtf8(pattern));
            overPlain.setFilterRegularExpression(QString::fromUtf8(pattern));
            EXPECT_EQ(shownPaths(overEntries), shownPaths(overPlain)) << pattern << " case " << sensitivity;
        }
    }
}

TEST(EntryFilterModel, LetsGoOfADestroyedEntryModel)
{
    EntryFilterModel filter;
    auto root = GuiTesting::sampleTree();
    // Held by a pointer so that it can be destroyed before the filter, which is the case under
    // test.
    auto model = std::make_unique<EntryModel>();
    model->setRootEntry(root.get());
    filter.setSourceModel(model.get());
    // Written with a capital, as this filter keeps the default matching with regard to case,
    // unlike the fixture's.
    filter.setFilterRegularExpression(QStringLiteral("Mail"));
    // Counts the top rows only: accounts, kept as the ancestor of Mail.
    EXPECT_EQ(filter.rowCount(), 1);
    model.reset();
    EXPECT_EQ(filter.entryModel(), nullptr);
    EXPECT_EQ(filter.rowCount(), 0);
    // These calls come after the model is gone; they must neither reach into it nor bring its rows
    // back.
    filter.setInsertTypeToAccount();
    filter.setFilterRegularExpression(QString());
    EXPECT_EQ(filter.rowCount(), 0);
}

} // namespace
