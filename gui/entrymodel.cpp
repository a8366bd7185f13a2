#include "gui/entrymodel.h"

#include "gui/entrymodelundocommands.h"
#include "gui/entrypathlist.h"

#include "storefile/crypto/secretbytes.h"
#include "storefile/format/memorystreams.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/accountentry.h"

#include <QIcon>
#include <QMimeData>
#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <exception>
#include <iostream>
#include <istream>
#include <ostream>

namespace QtGui {

namespace {

QString labelText(const Io::Entry &entry)
{
    return QString::fromUtf8(entry.label());
}

int childCount(const Io::NodeEntry &node)
{
    return static_cast<int>(node.children().size());
}

// The row is not checked here: callers compare it with childCount first, since a negative one
// would turn into a huge position.
Io::Entry *childAt(Io::NodeEntry &node, int row)
{
    return node.children()[static_cast<std::size_t>(row)];
}

const QIcon &folderIcon()
{
    // Looked up once; never destroyed, so no icon outlives the application's icon engines at exit.
    static const auto *const icon = new QIcon(QIcon::fromTheme(QStringLiteral("folder")));
    return *icon;
}

// Gives the entry's serialized bytes, copied out of the buffer into the returned array, or the
// variant false when writing fails.
QVariant serialized(const Io::Entry &entry)
{
    Io::SecretBytes bytes;
    Io::SecretOutputBuffer buffer(bytes);
    std::ostream stream(&buffer);
    // Makes a failed write throw, so it ends in the handler below instead of returning bytes that
    // were cut short.
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        entry.serialize(stream);
    } catch (const std::exception &) {
        // A failing stream, or a subtree the writer refuses (too deep, too large).
        return QVariant(false);
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::unique_ptr<Io::Entry> deserialized(const QByteArray &bytes)
{
    return Io::Entry::deserialize(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

EntryModel::EntryModel(QUndoStack *undoStack, QObject *parent)
    : QAbstractItemModel(parent)
    , StackSupport(undoStack)
{}

EntryModel::EntryModel(QObject *parent)
    : EntryModel(nullptr, parent)
{}

EntryModel::~EntryModel() = default;

// Null stands for anything that cannot take children, so callers test the result before they count
// or change rows.
Io::NodeEntry *EntryModel::nodeAt(const QModelIndex &index) const
{
    return Io::asNode(entry(index));
}

// Without a parent only row 0 exists, and only while there is a root. Under a category the row
// must lie within its children: with three of them, rows 0 to 2 give an index and row 3 an invalid
// one.
QModelIndex EntryModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        return row == 0 && m_rootEntry ? createIndex(0, column, m_rootEntry) : QModelIndex();
    }
    auto *const node = nodeAt(parent);
    if (!node || row < 0 || row >= childCount(*node)) {
        return QModelIndex();
    }
    return createIndex(row, column, childAt(*node, row));
}

// Makes the index from the entry's present position, so it has to be made again after a move. An
// entry without a parent gets row 0, the place where the root is shown.
QModelIndex EntryModel::index(Io::Entry *entry) const
{
    if (!entry) {
        return QModelIndex();
    }
    return createIndex(entry->parent() ? entry->index() : 0, 0, entry);
}

QModelIndex EntryModel::parent(const QModelIndex &index) const
{
    const auto *const entry = this->entry(index);
    if (!entry || !entry->parent()) {
        return QModelIndex();
    }
    auto *const parentEntry = entry->parent();
    // A row past the parent's present children belongs to an index from before a change, and it
    // gets no parent: with three children left, that holds from row 3 on.
    if (index.row() >= childCount(*parentEntry)) {
        return QModelIndex();
    }
    // A parent that has no position among siblings may report a negative one; it is taken as row
    // 0, which is where index puts the root.
    return createIndex(std::max(parentEntry->index(), 0), 0, parentEntry);
}

int EntryModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        return m_rootEntry ? 1 : 0;
    }
    const auto *const node = nodeAt(parent);
    return node ? childCount(*node) : 0;
}

int EntryModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool EntryModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid()) {
        return true;
    }
    const auto *const node = nodeAt(parent);
    return node && !node->children().empty();
}

// Display and edit text of column 0 are both the plain label. EntryFilterModel relies on this: it
// matches the labels themselves instead of asking here, so text that differed from the label would
// be filtered wrongly.
QVariant EntryModel::data(const QModelIndex &index, int role) const
{
    const auto *const entry = this->entry(index);
    if (!entry) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? QVariant(labelText(*entry)) : QVariant();
    case Qt::DecorationRole:
        return index.column() == 0 && entry->type() == Io::EntryType::Node ? QVariant(folderIcon()) : QVariant();
    case SerializedRole:
        return serialized(*entry);
    case DefaultExpandedRole: {
        const auto *const node = Io::asNode(entry);
        // An entry that is not a category answers false here, not an invalid variant.
        return node && node->isExpandedByDefault();
    }
    default:
        return QVariant();
    }
}

bool EntryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (undoStack()) {
        return push(std::make_unique<EntryModelSetValueCommand>(this, index, value, role));
    }
    return setDataDirectly(index, value, role);
}

// Changes the tree without recording anything on the undo stack. Each accepted role announces its
// own change; a refused one returns false and leaves the entry alone.
bool EntryModel::setDataDirectly(const QModelIndex &index, const QVariant &value, int role)
{
    auto *const entry = this->entry(index);
    if (!entry) {
        return false;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() != 0) {
            return false;
        }
        entry->setLabel(value.toString().toStdString());
        // EntryFilterModel drops its kept answers for the row on this signal; without it the
        // filter would go on using the old label.
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    case DefaultExpandedRole:
        if (auto *const node = Io::asNode(entry)) {
            node->setExpandedByDefault(value.toBool());
            emit dataChanged(index, index, {DefaultExpandedRole});
            return true;
        }
        return false;
    case SerializedRole:
        return replaceEntry(index, value);
    default:
        return false;
    }
}

// Swaps the entry for the one read from the bytes, at the same row. It is announced as a removal
// and an insertion, not as changed data, because indexes carry the entry's pointer and those of
// the old entry must not live on. The caller has checked that the index has an entry; the root is
// refused, as it has no parent to hold the replacement.
bool EntryModel::replaceEntry(const QModelIndex &index, const QVariant &value)
{
    auto *const entry = this->entry(index);
    const auto parentIndex = parent(index);
    auto *const parentNode = entry->parent();
    if (!parentNode || !parentIndex.isValid()) {
        return false;
    }
    const auto bytes = value.toByteArray();
    if (bytes.isEmpty()) {
        return false;
    }
    // The new entry is read whole before the old one goes, so bad bytes leave the tree as it was.
    std::unique_ptr<Io::Entry> replacement;
    try {
        replacement = deserialized(bytes);
    } catch (const Io::ParsingException &exception) {
        std::cerr << "EntryModel::setData: parsing exception: " << exception.what() << '\n';
        return false;
    } catch (const std::ios_base::failure &exception) {
        std::cerr << "EntryModel::setData: IO exception: " << exception.what() << '\n';
        return false;
    } catch (const std::exception &exception) {
        std::cerr << "EntryModel::setData: exception: " << exception.what() << '\n';
        return false;
    } catch (...) {
        std::cerr << "EntryModel::setData: unknown exception\n";
        return false;
    }
    // Read now, because the entry is gone after the removal. From there on the index passed in
    // must not be used either, while the parent's stays good.
    const auto row = entry->index();
    beginRemoveRows(parentIndex, row, row);
    // The end is exclusive here, unlike in beginRemoveRows: for row 2 the call is
    // deleteChildren(2, 3).
    parentNode->deleteChildren(row, row + 1);
    endRemoveRows();
    beginInsertRows(parentIndex, row, row);
    parentNode->adopt(std::move(replacement), row);
    endInsertRows();
    return true;
}

QVariant EntryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return tr("Name");
    }
    return QVariant();
}

// The serialized role carries the entry with everything it holds, so no other role is listed
// besides the label.
QMap<int, QVariant> EntryModel::itemData(const QModelIndex &index) const
{
    return {{Qt::DisplayRole, data(index, Qt::DisplayRole)}, {SerializedRole, data(index, SerializedRole)}};
}

// Each role is a setData of its own, so with an undo stack each one is pushed as a separate
// command.
bool EntryModel::setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles)
{
    for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
        setData(index, role.value(), role.key());
    }
    return true;
}

QStringList EntryModel::mimeTypes() const
{
    return {QString::fromLatin1(entryPathListMimeType), QStringLiteral("text/plain")};
}

// Carries label paths, not entries or their contents; dropMimeData finds the entries again by
// these paths. The text form joins the labels, as in "Mail, Bank". The caller owns the returned
// object.
QMimeData *EntryModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty()) {
        return nullptr;
    }
    std::vector<LabelPath> paths;
    QStringList labels;
    for (const auto &index : indexes) {
        if (const auto *const entry = this->entry(index)) {
            paths.push_back(entry->labelPath());
            labels << labelText(*entry);
        }
    }
    auto *const data = new QMimeData;
    data->setData(QString::fromLatin1(entryPathListMimeType), writeEntryPathList(paths));
    data->setText(labels.join(QStringLiteral(", ")));
    return data;
}

bool EntryModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    const auto format = QString::fromLatin1(entryPathListMimeType);
    if (!m_rootEntry || !data || action != Qt::MoveAction || !data->hasFormat(format)) {
        return false;
    }
    const auto rows = rowCount(parent);
    // Qt passes row -1 for a drop onto an item itself. With four rows, -1 and 9 both become 4, the
    // end, while 2 stays 2.
    const auto destinationRow = row >= 0 && row <= rows ? row : rows;
    // Kept as a pointer, which stays the same while the moves below shift rows.
    auto *const destination = this->entry(parent);
    for (auto path : readEntryPathList(data->data(format))) {
        auto *const entry = m_rootEntry->entryByPath(path, true);
        // A path that leads nowhere is passed over, and so is the root, which has no parent to be
        // moved out of.
        if (!entry || entry == m_rootEntry) {
            continue;
        }
        // A refused move (a category dropped into itself) is passed over. The destination's index is
        // made anew for each move: an earlier one may have moved the destination's row.
        moveRows(index(entry->parent()), entry->index(), 1, destination ? index(destination) : parent, destinationRow);
    }
    // The moves are made; true would let a view in internal-move mode remove the dragged rows again.
    return false;
}

Qt::DropActions EntryModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool EntryModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (undoStack()) {
        return push(std::make_unique<EntryModelInsertRowsCommand>(this, row, count, parent));
    }
    return insertRowsDirectly(row, count, parent);
}

// A row outside the list means the end: with three children, row -1 or 7 becomes 3, and a count of
// 2 is announced as rows 3 to 4. This has to be settled before beginInsertRows, because views
// trust the announced range. Whether accounts or categories are made depends on the insert type
// set beforehand.
bool EntryModel::insertRowsDirectly(int row, int count, const QModelIndex &parent)
{
    auto *const node = nodeAt(parent);
    if (!node || count < 1) {
        return false;
    }
    if (row < 0 || row > childCount(*node)) {
        row = childCount(*node);
    }
    beginInsertRows(parent, row, row + count - 1);
    for (auto newRow = row; newRow < row + count; ++newRow) {
        if (m_insertType == Io::EntryType::Account) {
            node->adopt(std::make_unique<Io::AccountEntry>(), newRow);
        } else {
            node->adopt(std::make_unique<Io::NodeEntry>(), newRow);
        }
    }
    endInsertRows();
    return true;
}

bool EntryModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (undoStack()) {
        return push(std::make_unique<EntryModelRemoveRowsCommand>(this, row, count, parent));
    }
    return removeRowsDirectly(row, count, parent);
}

// A count that reaches too far is cut, but a first row outside the list is refused. With five
// children, row 3 and count 4, the last row is the smaller of 6 and 4, so rows 3 and 4 go.
bool EntryModel::removeRowsDirectly(int row, int count, const QModelIndex &parent)
{
    auto *const node = nodeAt(parent);
    if (!node || count < 1 || row < 0 || row >= childCount(*node)) {
        return false;
    }
    const auto lastRow = std::min(row + count - 1, childCount(*node) - 1);
    beginRemoveRows(parent, row, lastRow);
    node->deleteChildren(row, lastRow + 1);
    endRemoveRows();
    return true;
}

// Removes rows like removeRowsDirectly, but detaches the entries and hands them to the caller, in
// row order, instead of deleting them. The list is empty when the arguments fit no row.
// insertEntries is the way back.
EntryModel::EntryList EntryModel::takeEntries(int row, int count, const QModelIndex &parent)
{
    EntryList taken;
    auto *const node = nodeAt(parent);
    if (!node || count < 1 || row < 0 || row >= childCount(*node)) {
        return taken;
    }
    const auto lastRow = std::min(row + count - 1, childCount(*node) - 1);
    taken.reserve(static_cast<std::size_t>(lastRow - row + 1));
    beginRemoveRows(parent, row, lastRow);
    // From the last row down, so the rows still to take keep their numbers; reversed afterwards.
    for (auto takenRow = lastRow; takenRow >= row; --takenRow) {
        taken.push_back(childAt(*node, takenRow)->detach());
    }
    endRemoveRows();
    std::reverse(taken.begin(), taken.end());
    return taken;
}

// The list is emptied only when the entries went in; on false the caller still holds them all. An
// empty list succeeds without a look at the parent. Order is kept: three entries at row 2 become
// rows 2, 3 and 4.
bool EntryModel::insertEntries(int row, const QModelIndex &parent, EntryList &entries)
{
    if (entries.empty()) {
        return true;
    }
    auto *const node = nodeAt(parent);
    if (!node) {
        return false;
    }
    if (row < 0 || row > childCount(*node)) {
        row = childCount(*node);
    }
    const auto count = static_cast<int>(entries.size());
    beginInsertRows(parent, row, row + count - 1);
    for (auto &entry : entries) {
        node->adopt(std::move(entry), row++);
    }
    entries.clear();
    endInsertRows();
    return true;
}

bool EntryModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                          const QModelIndex &destinationParent, int destinationChild)
{
    if (undoStack()) {
        return push(std::make_unique<EntryModelMoveRowsCommand>(this, sourceParent, sourceRow, count, destinationParent,
                                                                destinationChild));
    }
    return moveRowsDirectly(sourceParent, sourceRow, count, destinationParent, destinationChild);
}

// The destination row is counted before the move, as beginMoveRows expects it. All checks come
// first, so a refused move changes and announces nothing.
bool EntryModel::moveRowsDirectly(const QModelIndex &sourceParent, int sourceRow, int count,
                                  const QModelIndex &destinationParent, int destinationChild)
{
    if (!sourceParent.isValid() || !destinationParent.isValid() || count < 1 || sourceRow < 0) {
        return false;
    }
    auto *const source = nodeAt(sourceParent);
    auto *const destination = nodeAt(destinationParent);
    if (!source || !destination || sourceRow + count > childCount(*source) || destinationChild < 0 ||
        destinationChild > childCount(*destination)) {
        return false;
    }
    // Such a move would leave the order as it is: for rows 2 and 3 that means destinations 2, 3
    // and 4. beginMoveRows refuses these too.
    if (source == destination && sourceRow <= destinationChild && destinationChild <= sourceRow + count) {
        return false;
    }
    // A copy of the pointers, because the children list itself changes while the entries are
    // moved.
    std::vector<Io::Entry *> moved(source->children().begin() + sourceRow,
                                   source->children().begin() + sourceRow + count);
    // A category put into itself or into something below it would be cut off from the tree, in a
    // loop with no way to the root.
    for (auto *const entry : moved) {
        if (entry == destination || destination->isDescendantOf(Io::asNode(entry))) {
            return false;
        }
    }
    if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild)) {
        return false;
    }
    // The moved rows go before the entry that stood at destinationChild before the move.
    auto *const anchor =
        destinationChild < childCount(*destination) ? childAt(*destination, destinationChild) : nullptr;
    std::vector<std::string> labelsBefore;
    labelsBefore.reserve(moved.size());
    for (auto *const entry : moved) {
        labelsBefore.emplace_back(entry->label());
        // Within one category the row counts in the list without the entry.
        auto row = anchor ? anchor->index() : childCount(*destination);
        // For children A, B, C, D, moving row 0 to destination 3 makes D the anchor, at row 3. A
        // stands before it in the same list, so the row becomes 2 and the result is B, C, A, D.
        // Looking up the anchor anew for each entry keeps several moved rows in their order.
        if (entry->parent() == destination && entry->index() < row) {
            --row;
        }
        entry->setParent(destination, row);
    }
    endMoveRows();
    // Labels made unique among the new siblings are changed data of the moved rows.
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (moved[i]->label() != labelsBefore[i]) {
            // Made from the entry's new place, since the source row no longer names it, and only
            // after endMoveRows, when the announced rows and the tree agree again.
            const auto movedIndex = index(moved[i]);
            emit dataChanged(movedIndex, movedIndex, {Qt::DisplayRole, Qt::EditRole});
        }
    }
    return true;
}

Qt::ItemFlags EntryModel::flags(const QModelIndex &index) const
{
    // The root (the view's empty space) is nothing to edit or drag, and a drop there moves nothing:
    // entries go into a category.
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    auto flags = QAbstractItemModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (isNode(index)) {
        flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

QHash<int, QByteArray> EntryModel::roleNames() const
{
    // These names replace the base's set instead of adding to it, so other roles cannot be reached
    // by name.
    static const QHash<int, QByteArray> names{{Qt::DisplayRole, QByteArrayLiteral("name")},
                                              {DefaultExpandedRole, QByteArrayLiteral("isDefaultExpanded")}};
    return names;
}

// The old tree must still be alive during this call: the commands being cleared name its entries,
// and listeners may read it before the reset begins. Setting the same root again does nothing and
// keeps the undo history.
void EntryModel::setRootEntry(Io::NodeEntry *rootEntry)
{
    if (rootEntry == m_rootEntry) {
        return;
    }
    // The commands on the stack name entries of the tree shown so far.
    if (auto *const stack = undoStack()) {
        stack->clear();
    }
    beginResetModel();
    m_rootEntry = rootEntry;
    endResetModel();
}

void EntryModel::reset()
{
    setRootEntry(nullptr);
}

// An index of another model, such as the filter's proxy, holds a pointer to something else, so the
// model is compared before the cast. Proxy indexes have to go through mapToSource first.
Io::Entry *EntryModel::entry(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? static_cast<Io::Entry *>(index.internalPointer()) : nullptr;
}

bool EntryModel::isNode(const QModelIndex &index) const
{
    return nodeAt(index) != nullptr;
}

} // namespace QtGui
