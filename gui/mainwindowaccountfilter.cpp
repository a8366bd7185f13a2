// Which account the field table shows, the account filter and the tree's default expansion.

#include "gui/mainwindow.h"
#include "gui/ui_mainwindow.h"

#include "gui/accountfilterexpression.h"
#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/fieldmodel.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entry.h"
#include "storefile/tree/nodeentry.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableView>

namespace QtGui {

void MainWindow::accountSelected(const QModelIndex &selected, const QModelIndex &)
{
    Io::Entry *entry = entryModel->entry(entryFilterModel->mapToSource(selected));
    auto *const account = Io::asAccount(entry);
    QTableView *const table = ui->tableView;
    if (account == fieldModel->accountEntry()) {
        if (account) {
            table->resizeRowsToContents();
        }
        return;
    }
    fieldModel->setAccountEntry(account);
    // The reset table is repainted whole anyway; laid out now, before that paint, it needs no other.
    // Left to their signals, the new row heights, the header's new width and the columns stretched
    // to it would each repaint the whole table again after it.
    const QSignalBlocker rows(table->verticalHeader());
    const QSignalBlocker columns(table->horizontalHeader());
    if (account) {
        table->resizeRowsToContents();
    }
    table->doItemsLayout();
}

void MainWindow::applyFilter(const QString &filterText)
{
    // The filter takes a new expression as one layout change, after which a current row it hides is
    // simply gone: the selection model tells no one. The tree lets go of it just before, while it is
    // still shown, so that the field table empties as on any other change of the current row.
    const auto releasing = connect(entryFilterModel, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                   &MainWindow::releaseCurrentEntryToBeHidden);
    entryFilterModel->setFilterRegularExpression(accountFilterExpression(filterText));
    disconnect(releasing);
    if (!filterText.isEmpty()) {
        ui->treeView->expandAll();
    } else {
        applyDefaultExpanding(QModelIndex());
    }
}

void MainWindow::releaseCurrentEntryToBeHidden()
{
    QItemSelectionModel *const selection = ui->treeView->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && !entryFilterModel->passesFilter(entryFilterModel->mapToSource(current))) {
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void MainWindow::releaseAccountNotCurrent()
{
    // Qt drops a current row without a signal when a layout change hides it (a move under the filter)
    // or when a category above it goes (a rename that no longer matches): the table follows.
    Io::AccountEntry *const account = fieldModel->accountEntry();
    if (account && entryModel->entry(entryFilterModel->mapToSource(ui->treeView->currentIndex())) != account) {
        fieldModel->setAccountEntry(nullptr);
    }
}

void MainWindow::applyDefaultExpanding(const QModelIndex &parent)
{
    // Only categories expand, so the walk goes through the categories of the tree itself in the order
    // of their rows, rather than asking the filter about every row and so about every account.
    const auto expandByDefault = [this](Io::Entry *entry) {
        const QModelIndex index = entryFilterModel->mapFromSource(entryModel->index(entry));
        if (index.isValid()) {
            applyDefaultExpanding(index);
            ui->treeView->setExpanded(index, entryFilterModel->data(index, DefaultExpandedRole).toBool());
        }
    };
    if (!parent.isValid()) {
        if (Io::NodeEntry *root = entryModel->rootEntry()) {
            expandByDefault(root);
        }
        return;
    }
    if (Io::NodeEntry *node = Io::asNode(entryModel->entry(entryFilterModel->mapToSource(parent)))) {
        for (Io::Entry *child : node->children()) {
            if (child->type() == Io::EntryType::Node) {
                expandByDefault(child);
            }
        }
    }
}

} // namespace QtGui
