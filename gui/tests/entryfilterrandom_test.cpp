// The account filter's caches against the plain rule, over thousands of random edits: the main
// window's tree (its entry model, the filter, the tree view and the field table) beside a plain
// QSortFilterProxyModel with the same rule over a copy of the same tree in a tree view of its own.

#include "gui/entrymodel.h"
#include "gui/entrypaths.h"
#include "gui/fieldmodel.h"
#include "gui/tests/mainwindowfixture.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/nodeentry.h"
#include "testing/writestore.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Testing::MainWindowTest;

// The filter's rule, read from the model row by row through the base's own test, with nothing kept:
// a row is shown when its label matches, when its category's label matches, or when a row below it
// matches. It maps everything anew after a move and on a new expression: the base's own handling of
// both keeps mappings of hidden categories that a move makes stale.
class PlainEntryFilter : public QSortFilterProxyModel
{
public:
    void setSourceModel(QAbstractItemModel *source) override
    {
        QSortFilterProxyModel::setSourceModel(source);
        connect(source, &QAbstractItemModel::rowsMoved, this, &QSortFilterProxyModel::invalidate);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (QSortFilterProxyModel::filterAcceptsRow(row, parent) ||
            (parent.isValid() && QSortFilterProxyModel::filterAcceptsRow(parent.row(), parent.parent()))) {
            return true;
        }
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        for (int child = 0; child < sourceModel()->rowCount(index); ++child) {
            if (filterAcceptsRow(child, index)) {
                return true;
            }
        }
        return false;
    }
};

// Labels that the filters below match in many ways, so rows come and go with every change.
const std::vector<const char *> labels{"Mail", "mailbox", "Bank", "banking", "Old",  "x",
                                       "Work", "Post",    "Box",  "ma",      "Shop", "archive"};
const std::vector<const char *> filters{"", "mail", "MA", "bank", "o", "x", "^b", "k$", "box", "work", "zz", "a"};

constexpr unsigned seed = 20240117;
// What a row shows that maps to no entry.
const std::string noEntry = "(a row of no entry)";
constexpr int steps = 4000;

std::string pathText(const std::list<std::string> &path)
{
    std::string text;
    for (const auto &label : path) {
        text += '/' + label;
    }
    return text;
}

// One side of the comparison: an entry model, a filter over it and a tree view showing that.
struct Side
{
    QtGui::EntryModel *entries;
    QSortFilterProxyModel *filter;
    QTreeView *view;

    Io::Entry *entry(const QModelIndex &shown) const { return entries->entry(filter->mapToSource(shown)); }
    std::string pathOf(const QModelIndex &shown) const
    {
        const Io::Entry *const found = entry(shown);
        return found ? pathText(found->labelPath()) : noEntry;
    }
    QModelIndex shownIndex(const std::list<std::string> &path) const
    {
        Io::Entry *const found = QtGui::entryFromPath(*entries, path);
        return found ? filter->mapFromSource(entries->index(found)) : QModelIndex();
    }
    std::string current() const
    {
        const QModelIndex index = view->currentIndex();
        return index.isValid() ? pathOf(index) : std::string("none");
    }
    std::vector<std::string> selection() const
    {
        std::vector<std::string> paths;
        for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
            paths.push_back(pathOf(index));
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Every shown row in the order of the tree, an expanded category marked with " +".
    std::vector<std::string> rows(const QModelIndex &parent = QModelIndex()) const
    {
        std::vector<std::string> shown;
        for (int row = 0; row < filter->rowCount(parent); ++row) {
            const QModelIndex index = filter->index(row, 0, parent);
            // Only a category's state means anything: the plain view marks accounts expanded too.
            const bool expanded = Io::asNode(entry(index)) && view->isExpanded(index);
            shown.push_back(pathOf(index) + (expanded ? " +" : ""));
            const auto below = rows(index);
            shown.insert(shown.end(), below.begin(), below.end());
        }
        return shown;
    }
    std::vector<QModelIndex> shownIndexes(const QModelIndex &parent = QModelIndex()) const
    {
        std::vector<QModelIndex> shown;
        for (int row = 0; row < filter->rowCount(parent); ++row) {
            shown.push_back(filter->index(row, 0, parent));
            const auto below = shownIndexes(shown.back());
            shown.insert(shown.end(), below.begin(), below.end());
        }
        return shown;
    }
};

class EntryFilterRandom : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QString path = file(QStringLiteral("random.cskpr"));
        writeRandomStore(path.toStdString());
        makeWindow();
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(window->openFile(path));
        auto *const tree = widget<QTreeView>("treeView");
        auto *const filter = qobject_cast<QSortFilterProxyModel *>(tree->model());
        ASSERT_NE(filter, nullptr);
        ours = {qobject_cast<QtGui::EntryModel *>(filter->sourceModel()), filter, tree};
        ASSERT_NE(ours.entries, nullptr);
        table = widget<QTableView>("tableView");
        filterEdit = widget<QLineEdit>("accountFilterLineEdit");

        plainRoot.reset(static_cast<Io::NodeEntry *>(ours.entries->rootEntry()->clone().release()));
        plainEntries.setRootEntry(plainRoot.get());
        plainFilter.setFilterCaseSensitivity(Qt::CaseInsensitive);
        plainFilter.setSourceModel(&plainEntries);
        plainView.setModel(&plainFilter);
        // Set up as the window's tree is, without its animation: an animation runs on the event loop,
        // and until it ends the view expands nothing more (as scrolling to a new current row does).
        tree->setAnimated(false);
        plainView.setUniformRowHeights(tree->uniformRowHeights());
        plainView.setHeaderHidden(tree->isHeaderHidden());
        plainView.resize(tree->size());
        plainView.show();
        plain = {&plainEntries, &plainFilter, &plainView};
        expandPlainAsTheWindowDoes();

        currentWatch =
            QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentRowChanged, window.get(),
                             [this](const QModelIndex &current) { currentChanges.push_back(current.isValid()); });
    }
    // The window goes after the fixture's own members.
    void TearDown() override { QObject::disconnect(currentWatch); }

    void writeRandomStore(const std::string &path)
    {
        Testing::writeStore(path, std::string(), [this](Io::NodeEntry &root) {
            std::vector<Io::NodeEntry *> categories{&root};
            for (int i = 0; i < 30; ++i) {
                Io::NodeEntry *const parent = categories[pick(categories.size())];
                if (pick(3) == 0) {
                    auto *const category = new Io::NodeEntry(label(), parent);
                    category->setExpandedByDefault(pick(2) == 0);
                    categories.push_back(category);
                } else {
                    new Io::AccountEntry(label(), parent);
                }
            }
        });
    }

    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(generator() % count); }
    std::string label() { return labels[pick(labels.size())]; }

    // What the main window does after a new expression, done to the plain view.
    void expandPlainAsTheWindowDoes()
    {
        if (!plainFilter.filterRegularExpression().pattern().isEmpty()) {
            plainView.expandAll();
            return;
        }
        // Each category by its own flag, those below it first.
        const std::function<void(const QModelIndex &)> expandByDefault = [&](const QModelIndex &parent) {
            for (int row = 0; row < plainFilter.rowCount(parent); ++row) {
                const QModelIndex index = plainFilter.index(row, 0, parent);
                if (Io::asNode(plain.entry(index))) {
                    expandByDefault(index);
                    plainView.setExpanded(index, index.data(QtGui::DefaultExpandedRole).toBool());
                }
            }
        };
        expandByDefault(QModelIndex());
    }

    // Entries of our tree, the root first; the plain tree has the same ones under the same paths.
    std::vector<Io::Entry *> allEntries() const
    {
        std::vector<Io::Entry *> all;
        Io::walkPreOrder(*ours.entries->rootEntry(), [&all](Io::Entry &entry, std::size_t) { all.push_back(&entry); });
        return all;
    }
    QModelIndex plainIndexOf(const Io::Entry *entry) const
    {
        return plainEntries.index(QtGui::entryFromPath(plainEntries, entry->labelPath()));
    }

    std::string insert()
    {
        std::vector<Io::Entry *> categories;
        for (Io::Entry *const entry : allEntries()) {
            if (Io::asNode(entry)) {
                categories.push_back(entry);
            }
        }
        auto *const parent = Io::asNode(categories[pick(categories.size())]);
        const int row = static_cast<int>(pick(parent->children().size() + 1));
        const auto type = pick(3) == 0 ? Io::EntryType::Node : Io::EntryType::Account;
        const QString text = QString::fromStdString(label());
        const QModelIndex plainParent = plainIndexOf(parent);
        for (auto [model, at] :
             {std::pair{ours.entries, ours.entries->index(parent)}, std::pair{&plainEntries, plainParent}}) {
            model->setInsertType(type);
            EXPECT_TRUE(model->insertRows(row, 1, at));
            EXPECT_TRUE(model->setData(model->index(row, 0, at), text, Qt::EditRole));
        }
        return "insert " + text.toStdString() + " at " + std::to_string(row) + " of " + pathText(parent->labelPath());
    }

    std::string remove()
    {
        const auto all = allEntries();
        Io::Entry *const entry = all[1 + pick(all.size() - 1)];
        const std::string description = "remove " + pathText(entry->labelPath());
        const QModelIndex plainEntry = plainIndexOf(entry);
        EXPECT_TRUE(plainEntries.removeRows(plainEntry.row(), 1, plainEntry.parent()));
        EXPECT_TRUE(ours.entries->removeRows(entry->index(), 1, ours.entries->index(entry->parent())));
        return description;
    }

    std::string move()
    {
        const auto all = allEntries();
        Io::Entry *const entry = all[1 + pick(all.size() - 1)];
        std::vector<Io::NodeEntry *> destinations;
        for (Io::Entry *const candidate : all) {
            auto *const node = Io::asNode(candidate);
            if (node && node != entry && !node->isDescendantOf(Io::asNode(entry))) {
                destinations.push_back(node);
            }
        }
        Io::NodeEntry *const destination = destinations[pick(destinations.size())];
        const int row = static_cast<int>(pick(destination->children().size() + 1));
        const std::string description = "move " + pathText(entry->labelPath()) + " to " + std::to_string(row) + " of " +
                                        pathText(destination->labelPath());
        const QModelIndex plainEntry = plainIndexOf(entry);
        const bool plainMoved =
            plainEntries.moveRows(plainEntry.parent(), plainEntry.row(), 1, plainIndexOf(destination), row);
        const bool moved = ours.entries->moveRows(ours.entries->index(entry->parent()), entry->index(), 1,
                                                  ours.entries->index(destination), row);
        EXPECT_EQ(moved, plainMoved) << description;
        return description;
    }

    std::string rename()
    {
        const auto all = allEntries();
        Io::Entry *const entry = all[pick(all.size())];
        const QString text = QString::fromStdString(label());
        const std::string description = "rename " + pathText(entry->labelPath()) + " to " + text.toStdString();
        EXPECT_TRUE(plainEntries.setData(plainIndexOf(entry), text, Qt::EditRole));
        EXPECT_TRUE(ours.entries->setData(ours.entries->index(entry), text, Qt::EditRole));
        return description;
    }

    std::string select()
    {
        const auto shown = ours.shownIndexes();
        if (shown.empty()) {
            return "select nothing shown";
        }
        const QModelIndex index = shown[pick(shown.size())];
        const auto path = ours.entry(index)->labelPath();
        const auto command = pick(4) == 0 ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        ours.view->selectionModel()->setCurrentIndex(index, command);
        plainView.selectionModel()->setCurrentIndex(plain.shownIndex(path), command);
        return "select " + pathText(path);
    }

    // A new expression: the current row stays when the expression still shows it, otherwise the tree
    // has none and the field table is empty, with one change of the current row on the way there.
    std::string changeFilter()
    {
        QString pattern = QString::fromLatin1(filters[pick(filters.size())]);
        if (pattern == filterEdit->text()) {
            pattern += QLatin1Char('o');
        }
        const std::string before = ours.current();
        const std::vector<std::string> selected = ours.selection();
        currentChanges.clear();
        filterEdit->setText(pattern);
        plainFilter.setFilterRegularExpression(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
        plainFilter.invalidate();
        expandPlainAsTheWindowDoes();
        const std::string description = "filter \"" + pattern.toStdString() + "\"";

        const auto shownByPlain = [&](const std::string &path) {
            for (const QModelIndex &index : plain.shownIndexes()) {
                if (plain.pathOf(index) == path) {
                    return true;
                }
            }
            return false;
        };
        const std::string expected = before != "none" && shownByPlain(before) ? before : std::string("none");
        EXPECT_EQ(ours.current(), expected) << description << ", current before: " << before;
        if (expected != before) {
            EXPECT_EQ(currentChanges, std::vector<bool>{false}) << description << ": the change of the current row";
        } else {
            EXPECT_TRUE(currentChanges.empty()) << description;
        }
        std::vector<std::string> stillSelected;
        for (const auto &path : selected) {
            if (shownByPlain(path)) {
                stillSelected.push_back(path);
            }
        }
        EXPECT_EQ(ours.selection(), stillSelected) << description;

        // The plain view may have moved its current row elsewhere, and the plain filter's inserted rows
        // may have landed inside a selected range and been selected with it: it follows ours from here.
        QItemSelectionModel *const plainSelection = plainView.selectionModel();
        QItemSelection selection;
        for (const QModelIndex &index : ours.view->selectionModel()->selectedRows()) {
            const QModelIndex plainIndex = plain.shownIndex(ours.entry(index)->labelPath());
            selection.select(plainIndex, plainIndex);
        }
        plainSelection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const QModelIndex current = ours.view->currentIndex();
        plainSelection->setCurrentIndex(current.isValid() ? plain.shownIndex(ours.entry(current)->labelPath())
                                                          : QModelIndex(),
                                        QItemSelectionModel::NoUpdate);
        return description;
    }

    // The rows, their expanded states, the current row and the selection of both sides, and the
    // table showing the current account or nothing.
    void expectTheSame(const std::string &step)
    {
        const auto rows = ours.rows();
        ASSERT_EQ(std::count(rows.begin(), rows.end(), noEntry), 0) << step;
        ASSERT_EQ(rows, plain.rows()) << step;
        ASSERT_EQ(ours.current(), plain.current()) << step;
        ASSERT_EQ(ours.selection(), plain.selection()) << step;
        const QModelIndex current = ours.view->currentIndex();
        Io::AccountEntry *const shownAccount = current.isValid() ? Io::asAccount(ours.entry(current)) : nullptr;
        ASSERT_EQ(qobject_cast<QtGui::FieldModel *>(table->model())->accountEntry(), shownAccount) << step;
    }

    std::minstd_rand generator{seed};
    Side ours{};
    Side plain{};
    QTableView *table = nullptr;
    QLineEdit *filterEdit = nullptr;
    std::unique_ptr<Io::NodeEntry> plainRoot;
    QtGui::EntryModel plainEntries;
    PlainEntryFilter plainFilter;
    QTreeView plainView;
    // Whether each change of our current row led to a row (true) or to none.
    std::vector<bool> currentChanges;
    QMetaObject::Connection currentWatch;
};

TEST_F(EntryFilterRandom, ShowsWhatThePlainFilterShowsThroughThousandsOfEdits)
{
    expectTheSame("the start");
    for (int step = 0; step < steps; ++step) {
        const std::size_t size = allEntries().size();
        std::string description;
        switch (pick(6)) {
        case 0:
            description = size < 45 ? insert() : remove();
            break;
        case 1:
            description = size > 25 ? remove() : insert();
            break;
        case 2:
            description = move();
            break;
        case 3:
            description = rename();
            break;
        case 4:
            description = changeFilter();
            break;
        default:
            description = select();
            break;
        }
        ASSERT_FALSE(HasFailure()) << "step " << step << ": " << description;
        expectTheSame("step " + std::to_string(step) + ": " + description);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
