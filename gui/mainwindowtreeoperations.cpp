// The entry tree and the field table: adding and removing entries and fields, field types, the
// password visibility, the clipboard, the context menus, the undo window and dropped files.

#include "gui/mainwindow.h"
#include "gui/ui_mainwindow.h"

#include "gui/clipboardkeeper.h"
#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/fieldclipboardtext.h"
#include "gui/fieldmodel.h"
#include "gui/openableaddress.h"
#include "gui/storefiledrop.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopeGuard>
#include <QUndoStack>
#include <QUndoView>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace QtGui {

namespace {

constexpr int timedCopyMilliseconds = 5000;

void warn(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

QString applicationName()
{
    return QCoreApplication::applicationName();
}

} // namespace

bool MainWindow::showNoAccount()
{
    if (fieldModel->accountEntry()) {
        return false;
    }
    warn(this, applicationName(), tr("There's no account selected."));
    return true;
}

void MainWindow::addAccount()
{
    addEntry(Io::EntryType::Account);
}

void MainWindow::addCategory()
{
    addEntry(Io::EntryType::Node);
}

void MainWindow::addEntry(Io::EntryType type)
{
    if (showNoFileOpened()) {
        return;
    }
    const QModelIndexList selected = ui->treeView->selectionModel()->selectedRows(0);
    const QPersistentModelIndex category =
        selected.size() == 1 ? entryFilterModel->mapToSource(selected.front()) : QModelIndex();
    if (!category.isValid() || !entryModel->isNode(category)) {
        warn(this, applicationName(), tr("No node element selected."));
        return;
    }
    bool confirmed = false;
    const QString name =
        QInputDialog::getText(this, type == Io::EntryType::Account ? tr("Add account") : tr("Add category"),
                              tr("Enter the entry name"), QLineEdit::Normal, tr("new entry"), &confirmed);
    // The dialog ran an event loop: the category may have gone with a closed store meanwhile.
    if (!confirmed || !category.isValid()) {
        return;
    }
    if (name.isEmpty()) {
        warn(this, applicationName(), tr("You didn't enter text."));
        return;
    }
    const int row = entryModel->rowCount(category);
    entryModel->setInsertType(type);
    if (!entryModel->insertRows(row, 1, category)) {
        warn(this, applicationName(), tr("Unable to create new entry."));
        return;
    }
    entryModel->setData(entryModel->index(row, 0, category), name, Qt::DisplayRole);
    setSomethingChanged(true);
}

void MainWindow::removeEntry()
{
    if (showNoFileOpened()) {
        return;
    }
    const QModelIndexList selected = ui->treeView->selectionModel()->selectedRows(0);
    if (selected.size() != 1) {
        warn(this, applicationName(), tr("No entry selected."));
        return;
    }
    const QModelIndex entry = entryFilterModel->mapToSource(selected.front());
    if (!entryModel->removeRows(entry.row(), 1, entry.parent())) {
        warn(this, applicationName(), tr("Unable to remove the entry."));
    }
}

void MainWindow::insertRow()
{
    if (showNoFileOpened() || showNoAccount()) {
        return;
    }
    const QModelIndexList cells = ui->tableView->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        warn(this, windowTitle(),
             tr("A field has to be selected since new fields are always inserted before the currently selected "
                "field."));
        return;
    }
    int row = fieldModel->rowCount();
    for (const QModelIndex &cell : cells) {
        row = std::min(row, cell.row());
    }
    // The trailing empty row has no field to insert before; typing into it appends one.
    if (row < fieldModel->rowCount() - 1) {
        fieldModel->insertRows(row, 1);
    }
}

void MainWindow::removeRows()
{
    if (showNoFileOpened() || showNoAccount()) {
        return;
    }
    std::set<int> rows;
    for (const QModelIndex &cell : ui->tableView->selectionModel()->selectedIndexes()) {
        rows.insert(cell.row());
    }
    if (rows.empty()) {
        warn(this, windowTitle(), tr("No fields have been removed since there are currently no fields selected."));
        return;
    }
    // One removal (and one undo command) a field, from the bottom up, so the rows still to go keep
    // their numbers.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        fieldModel->removeRows(*row, 1);
    }
}

void MainWindow::markAsPasswordField()
{
    setFieldType(Io::FieldType::Password);
}

void MainWindow::markAsNormalField()
{
    setFieldType(Io::FieldType::Normal);
}

void MainWindow::setFieldType(Io::FieldType fieldType)
{
    if (showNoFileOpened() || showNoAccount()) {
        return;
    }
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        warn(this, windowTitle(), tr("No fields have been changed since there are currently no fields selected."));
        return;
    }
    // Persistent, because retyping an emptied last field takes it out of the table.
    const QList<QPersistentModelIndex> cells(selected.cbegin(), selected.cend());
    for (const QPersistentModelIndex &cell : cells) {
        if (cell.isValid()) {
            fieldModel->setData(cell, static_cast<int>(fieldType), FieldTypeRole);
        }
    }
}

void MainWindow::setPasswordVisibility(QAction *selectedAction)
{
    // The model announces the new look of the values as changed data; the store itself is unchanged.
    const bool storeChanged = somethingChanged;
    const auto restoreChangedMark = qScopeGuard([this, storeChanged] { setSomethingChanged(storeChanged); });
    if (selectedAction == ui->actionShowAlways) {
        fieldModel->setPasswordVisibility(PasswordVisibility::Always);
    } else if (selectedAction == ui->actionShowOnlyWhenEditing) {
        fieldModel->setPasswordVisibility(PasswordVisibility::OnlyWhenEditing);
    } else if (selectedAction == ui->actionHideAlways) {
        fieldModel->setPasswordVisibility(PasswordVisibility::Never);
    }
}

QString MainWindow::selectedFieldsString()
{
    return selectedCellsText(ui->tableView->selectionModel()->selectedIndexes());
}

void MainWindow::insertFields(const QString &fieldsString)
{
    const QModelIndexList cells = ui->tableView->selectionModel()->selectedIndexes();
    if (cells.size() != 1) {
        warn(this, applicationName(), tr("Exactly one field needs to be selected (top-left corner for insertion)."));
        return;
    }
    const QList<QStringList> lines = parseFieldsText(fieldsString);
    // Nothing to paste changes nothing and leaves no undo step behind.
    if (lines.isEmpty()) {
        return;
    }
    const int firstRow = cells.front().row();
    const int firstColumn = cells.front().column();
    fieldModel->insertRows(firstRow, static_cast<int>(lines.size()));
    int row = firstRow;
    for (const QStringList &parts : lines) {
        int column = firstColumn;
        for (const QString &part : parts) {
            if (column >= fieldModel->columnCount()) {
                break;
            }
            fieldModel->setData(fieldModel->index(row, column), part, Qt::EditRole);
            ++column;
        }
        ++row;
    }
}

namespace {

// Whether the selection holds the value of a password field: such a copy is a secret.
bool holdsPassword(const QModelIndexList &selection, const FieldModel &fieldModel)
{
    for (const QModelIndex &cell : selection) {
        if (cell.column() != 1 || cell.row() < 0) {
            continue;
        }
        const Io::Field *const field = fieldModel.field(static_cast<std::size_t>(cell.row()));
        if (field && field->type() == Io::FieldType::Password) {
            return true;
        }
    }
    return false;
}

} // namespace

void MainWindow::copyFieldsForXMilliSeconds(int x)
{
    const QString text = selectedFieldsString();
    if (text.isEmpty()) {
        warn(this, applicationName(), tr("The selection is empty."));
        return;
    }
    // The keeper cancels the clearing of an earlier copy; a secret is cleared even without a time.
    const bool secret = holdsPassword(ui->tableView->selectionModel()->selectedIndexes(), *fieldModel);
    ClipboardKeeper::instance().copy(text, secret ? ClipboardContent::Secret : ClipboardContent::Plain,
                                     std::chrono::milliseconds(std::max(x, 0)));
}

void MainWindow::copyFields()
{
    copyFieldsForXMilliSeconds(0);
}

void MainWindow::insertFieldsFromClipboard()
{
    insertFields(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void MainWindow::showTreeViewContextMenu(QPoint pos)
{
    if (!storeFile.hasRootEntry()) {
        return;
    }
    const QModelIndexList selected = ui->treeView->selectionModel()->selectedRows(0);
    if (selected.size() != 1) {
        return;
    }
    const QPersistentModelIndex index = entryFilterModel->mapToSource(selected.front());
    const bool isCategory = entryModel->isNode(index);
    QMenu menu(this);
    if (isCategory) {
        menu.addAction(QIcon::fromTheme(QStringLiteral("list-add")), tr("Add account"), this, &MainWindow::addAccount);
        menu.addAction(QIcon::fromTheme(QStringLiteral("list-add")), tr("Add category"), this,
                       &MainWindow::addCategory);
    }
    menu.addAction(QIcon::fromTheme(QStringLiteral("list-remove")), tr("Remove entry"), this, &MainWindow::removeEntry);
    if (isCategory) {
        menu.addSeparator();
        const bool expanded = entryModel->data(index, DefaultExpandedRole).toBool();
        QAction *const expandedAction = menu.addAction(tr("Expanded by default"));
        expandedAction->setCheckable(true);
        expandedAction->setChecked(expanded);
        connect(expandedAction, &QAction::triggered, this, [this, index, expanded] {
            if (index.isValid()) {
                entryModel->setData(index, !expanded, DefaultExpandedRole);
            }
        });
    }
    menu.exec(ui->treeView->viewport()->mapToGlobal(pos));
}

void MainWindow::showTableViewContextMenu(QPoint pos)
{
    if (!storeFile.hasRootEntry() || !fieldModel->accountEntry()) {
        return;
    }
    const QModelIndexList cells = ui->tableView->selectionModel()->selectedIndexes();
    if (cells.isEmpty()) {
        return;
    }
    std::optional<QUrl> address;
    bool sameType = false;
    bool fieldSeen = false;
    Io::FieldType type = Io::FieldType::Normal;
    bool singleRow = true;
    const int firstRow = cells.front().row();
    bool mixedTypes = false;
    for (const QModelIndex &cell : cells) {
        if (!cell.isValid()) {
            continue;
        }
        // Every cell counts for the row test: fields of two types in two rows must not pass as one row
        // with an address to open.
        if (cell.row() != firstRow) {
            singleRow = false;
        }
        if (mixedTypes) {
            continue;
        }
        if (const Io::Field *const field = fieldModel->field(static_cast<std::size_t>(cell.row()))) {
            if (!address && field->type() != Io::FieldType::Password) {
                address = openableAddress(QString::fromUtf8(field->value()));
            }
            if (!fieldSeen) {
                fieldSeen = sameType = true;
                type = field->type();
            } else if (field->type() != type) {
                sameType = false;
                mixedTypes = true;
            }
        }
    }

    QMenu menu(this);
    menu.addAction(QIcon::fromTheme(QStringLiteral("list-add")), tr("Insert field"), this, &MainWindow::insertRow);
    menu.addAction(QIcon::fromTheme(QStringLiteral("list-remove")), tr("Remove field(s)", nullptr, singleRow ? 1 : 2),
                   this, &MainWindow::removeRows);
    if (sameType) {
        if (type == Io::FieldType::Normal) {
            menu.addAction(QIcon::fromTheme(QStringLiteral("flag-black")), tr("Mark as password field"), this,
                           &MainWindow::markAsPasswordField);
        } else {
            menu.addAction(QIcon::fromTheme(QStringLiteral("flag-blue")), tr("Mark as normal field"), this,
                           &MainWindow::markAsNormalField);
        }
    }
    menu.addSeparator();
    menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy"), this, &MainWindow::copyFields);
    menu.addAction(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy for 5 seconds"), this,
                   [this] { copyFieldsForXMilliSeconds(timedCopyMilliseconds); });
    const QMimeData *const clipboardData = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (clipboardData && clipboardData->hasText()) {
        menu.addAction(QIcon::fromTheme(QStringLiteral("edit-paste")), tr("Paste"), this,
                       &MainWindow::insertFieldsFromClipboard);
    }
    if (singleRow && address) {
        menu.addAction(QIcon::fromTheme(QStringLiteral("applications-internet")), tr("Open URL"), this,
                       [url = *address] { QDesktopServices::openUrl(url); });
    }
    menu.exec(ui->tableView->viewport()->mapToGlobal(pos));
}

void MainWindow::showUndoView()
{
    if (!ui->actionShowUndoStack->isChecked()) {
        if (undoView) {
            undoView->hide();
        }
        return;
    }
    if (!undoView) {
        undoView = new QUndoView(undoStack);
        undoView->setWindowTitle(tr("Undo stack"));
        undoView->setWindowFlags(Qt::Tool);
        undoView->setAttribute(Qt::WA_QuitOnClose);
        undoView->setWindowIcon(QIcon::fromTheme(QStringLiteral("edit-undo")));
        undoView->installEventFilter(this);
        // A window without a parent: it goes with the main window.
        connect(this, &QObject::destroyed, [view = QPointer<QUndoView>(undoView)] { delete view.data(); });
    }
    undoView->show();
}

namespace {

bool isDragEnterOrDrop(const QEvent &event)
{
    return event.type() == QEvent::DragEnter || event.type() == QEvent::Drop;
}

} // namespace

bool MainWindow::acceptStoreFileDrag(QDropEvent &drop, StoreFileAddress address)
{
    const QString path = storeFileDrag.offeredPath(drop, address);
    if (path.isEmpty()) {
        return false;
    }
    drop.acceptProposedAction();
    if (drop.type() == QEvent::Drop) {
        // Opened once the drop is over: the password question must not keep the other program's
        // drag waiting for its answer.
        QMetaObject::invokeMethod(
            this, [this, path] { openFile(path); }, Qt::QueuedConnection);
    }
    return true;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (undoView && watched == undoView) {
        if (event->type() == QEvent::Hide) {
            ui->actionShowUndoStack->setChecked(false);
        }
    } else if (isDragEnterOrDrop(*event) && watched == ui->centralWidget) {
        // Whatever its children leave of a drag ends here.
        auto *const drop = static_cast<QDropEvent *>(event);
        if (!acceptStoreFileDrag(*drop, StoreFileAddress::UrlOrText)) {
            drop->ignore();
        }
        return true;
    } else if ((isDragEnterOrDrop(*event) || event->type() == QEvent::DragMove) &&
               (watched == ui->tableView->viewport() || watched == ui->accountFilterLineEdit)) {
        auto *const drag = static_cast<QDropEvent *>(event);
        if (watched == ui->accountFilterLineEdit && drag->source()) {
            // Our own drags carry labels and field values, passwords in the clear among them: none
            // becomes the filter's text, which the settings file keeps.
            drag->ignore();
            return true;
        }
        // These take a dragged text as their own, also one that carries a file's address besides; the
        // file is opened instead, wherever it is dropped.
        if (acceptStoreFileDrag(*drag, StoreFileAddress::UrlOnly)) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::connectTreeAndTable()
{
    // Inserted, removed and moved rows emit no dataChanged, yet they are edits to be saved too.
    for (QAbstractItemModel *const model :
         {static_cast<QAbstractItemModel *>(entryModel), static_cast<QAbstractItemModel *>(fieldModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this, qOverload<>(&MainWindow::setSomethingChanged));
        connect(model, &QAbstractItemModel::rowsRemoved, this, qOverload<>(&MainWindow::setSomethingChanged));
        connect(model, &QAbstractItemModel::rowsMoved, this, qOverload<>(&MainWindow::setSomethingChanged));
    }
    connect(entryModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &MainWindow::releaseRemovedAccount);
    connect(entryFilterModel, &QAbstractItemModel::rowsRemoved, this, &MainWindow::releaseAccountNotCurrent);
    connect(entryFilterModel, &QAbstractItemModel::layoutChanged, this, &MainWindow::releaseAccountNotCurrent);
    connect(entryModel, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { fieldModel->setAccountEntry(nullptr); });
    // The tree view as context: the undo stack is cleared while the window's children are deleted,
    // after the tree has gone.
    connect(undoStack, &QUndoStack::indexChanged, ui->treeView, [this] { selectFieldTableAccount(); });
}

void MainWindow::releaseRemovedAccount(const QModelIndex &parent, int first, int last)
{
    const Io::AccountEntry *const account = fieldModel->accountEntry();
    if (!account) {
        return;
    }
    for (int row = first; row <= last; ++row) {
        const Io::Entry *const removed = entryModel->entry(entryModel->index(row, 0, parent));
        if (removed && (removed == account || account->isDescendantOf(Io::asNode(removed)))) {
            // The entry leaves the tree (and may be deleted with an undo command): the table must not
            // keep pointing into it.
            fieldModel->setAccountEntry(nullptr);
            return;
        }
    }
}

void MainWindow::selectFieldTableAccount()
{
    Io::AccountEntry *const account = fieldModel->accountEntry();
    if (!account || entryModel->entry(entryFilterModel->mapToSource(ui->treeView->currentIndex())) == account) {
        return;
    }
    // A field command has made its own account the table's: the tree shows it as the current entry,
    // or, when the filter hides it, the table lets it go.
    const Io::NodeEntry *const root = entryModel->rootEntry();
    const QModelIndex shown = root && account->isDescendantOf(root)
                                  ? entryFilterModel->mapFromSource(entryModel->index(account))
                                  : QModelIndex();
    if (!shown.isValid()) {
        fieldModel->setAccountEntry(nullptr);
        return;
    }
    ui->treeView->setCurrentIndex(shown);
    ui->treeView->scrollTo(shown);
}

} // namespace QtGui
