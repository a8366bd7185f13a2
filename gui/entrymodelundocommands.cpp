/*
 * Carries out edits of the entry tree as undoable steps by calling the model's own editing
 * functions. The constructors turn model indexes into label paths, and each redo or undo looks the
 * entry up again, because indexes and entry pointers may not outlive other edits; a path that
 * finds nothing makes the step return false. Value changes swap an old and a new value, inserts
 * and removals pass detached entries between command and tree, and moves compute the reverse move.
 * Stored rows fit only the tree state their counterpart left behind, so steps must run in stack
 * order.
 */
#include "gui/entrymodelundocommands.h"

#include "gui/entrypaths.h"
#include "gui/undocommandtext.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <algorithm>
#include <numeric>

namespace QtGui {

namespace {

// Builds the undo text. A label change quotes the requested label, which can differ from the one
// the model finally stores after making it unique.
QString setValueText(const EntryModel &model, const QModelIndex &index, const QVariant &oldValue,
                     const QVariant &newValue, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        const auto name = model.data(model.index(index.row(), 0, index.parent()), Qt::DisplayRole).toString();
        return name.isEmpty() ? undoCommandText("setting property of an entry")
                              : undoCommandText("setting property of entry »%1«").arg(name);
    }
    const auto oldName = oldValue.toString();
    return oldName.isEmpty()
               ? undoCommandText("setting entry name to »%1«").arg(newValue.toString())
               : undoCommandText("setting entry name from »%1« to »%2«").arg(oldName, newValue.toString());
}

} // namespace

EntryModelSetValueCommand::EntryModelSetValueCommand(EntryModel *model, const QModelIndex &index, const QVariant &value,
                                                     int role)
    : CustomUndoCommand(model)
    , m_model(model)
    , m_path(indexToPath(*model, index))
    , m_newValue(value)
    , m_oldValue(model->data(index, role))
    , m_role(role)
    , m_column(index.column())
{
    setText(setValueText(*model, index, m_oldValue, m_newValue, role));
    // The old value was read under the same role that is written, so equal values mean there is
    // nothing to change.
    setNoop(m_oldValue == m_newValue);
}

bool EntryModelSetValueCommand::internalRedo()
{
    return setValue(m_newValue);
}

bool EntryModelSetValueCommand::internalUndo()
{
    return setValue(m_oldValue);
}

// Shared by redo and undo, which differ only in the value they write.
bool EntryModelSetValueCommand::setValue(const QVariant &value)
{
    auto *const entry = entryFromPath(*m_model, m_path);
    if (!entry) {
        return false;
    }
    // Parent and row are read before the write: replacing the entry takes it out of the tree, so
    // `entry` must not be used after setData.
    auto *const parent = entry->parent();
    const auto row = entry->index();
    const auto result = m_model->setData(m_model->index(entry).siblingAtColumn(m_column), value, m_role);
    // The entry now at that place: the same one renamed, or the one that replaced it.
    const auto *const current = parent ? parent->children()[static_cast<std::size_t>(row)] : m_model->rootEntry();
    // Without this the next undo or redo would look for the old label: after renaming "a" to "b",
    // the path has to end in "b".
    m_path = current->labelPath();
    return result;
}

EntryModelModifyRowsCommand::EntryModelModifyRowsCommand(EntryModel *model, int row, int count,
                                                         const QModelIndex &parent)
    : CustomUndoCommand(model)
    , m_model(model)
    , m_parentPath(indexToPath(*model, parent))
    , m_row(row)
    , m_count(count)
{}

bool EntryModelModifyRowsCommand::insert()
{
    auto *const parent = entryFromPath(*m_model, m_parentPath);
    // Nothing to insert is a refusal, as the model refuses to insert no rows.
    if (!parent || m_entries.empty()) {
        return false;
    }
    // On success the model empties m_entries and the tree owns the entries, so deleting the
    // command then leaves them alone.
    return m_model->insertEntries(m_row, m_model->index(parent), m_entries);
}

bool EntryModelModifyRowsCommand::remove()
{
    auto *const parent = entryFromPath(*m_model, m_parentPath);
    if (!parent) {
        return false;
    }
    // The command owns the detached entries from here on; a later insert() puts back these same
    // objects, subtrees included.
    m_entries = m_model->takeEntries(m_row, m_count, m_model->index(parent));
    return !m_entries.empty();
}

EntryModelInsertRowsCommand::EntryModelInsertRowsCommand(EntryModel *model, int row, int count,
                                                         const QModelIndex &parent)
    : EntryModelModifyRowsCommand(model, row, count, parent)
{
    setText(undoCommandText("insertion of %1 entry/entries", count).arg(count));
    // The model appends for a row out of range; the undo must take the rows from where they went.
    if (const auto *const node = Io::asNode(model->entry(parent))) {
        // With 3 children, row -1 or 7 becomes 3, the row where the appended entries start; row 3
        // already means append and stays.
        const auto children = static_cast<int>(node->children().size());
        if (m_row < 0 || m_row > children) {
            m_row = children;
        }
    }
    // The type is settled here, so changing the model's insert type later does not affect a redo.
    // A count below 1 creates no entries, and insert() then refuses.
    for (auto i = 0; i < count; ++i) {
        if (model->insertType() == Io::EntryType::Account) {
            m_entries.push_back(std::make_unique<Io::AccountEntry>());
        } else {
            m_entries.push_back(std::make_unique<Io::NodeEntry>());
        }
    }
}

EntryModelRemoveRowsCommand::EntryModelRemoveRowsCommand(EntryModel *model, int row, int count,
                                                         const QModelIndex &parent)
    : EntryModelModifyRowsCommand(model, row, count, parent)
{
    setText(undoCommandText("removal of %1 entry/entries", count).arg(count));
}

EntryModelMoveRowsCommand::EntryModelMoveRowsCommand(EntryModel *model, const QModelIndex &sourceParent, int sourceRow,
                                                     int count, const QModelIndex &destinationParent,
                                                     int destinationChild)
    : CustomUndoCommand(model)
    , m_model(model)
    , m_sourceParentPath(indexToPath(*model, sourceParent))
    , m_sourceRow(sourceRow)
    , m_count(count)
    , m_destinationParentPath(indexToPath(*model, destinationParent))
    , m_destinationChild(destinationChild)
{
    setText(undoCommandText("move of %1 entry/entries", count).arg(count));
}

bool EntryModelMoveRowsCommand::internalRedo()
{
    if (m_count == 0) {
        return true;
    }
    auto *const source = entryFromPath(*m_model, m_sourceParentPath);
    auto *const destination = entryFromPath(*m_model, m_destinationParentPath);
    if (!source || !destination) {
        return false;
    }
    // Labels are recorded anew on each redo, before the move can alter them. The loop bounds keep
    // a range that reaches outside the children from reading past them.
    m_labelsBefore.clear();
    if (const auto *const node = Io::asNode(source)) {
        const auto children = node->children();
        for (auto row = std::max(m_sourceRow, 0);
             row < m_sourceRow + m_count && row < static_cast<int>(children.size()); ++row) {
            m_labelsBefore.emplace_back(children[static_cast<std::size_t>(row)]->label());
        }
    }
    return m_model->moveRows(m_model->index(source), m_sourceRow, m_count, m_model->index(destination),
                             m_destinationChild);
}

bool EntryModelMoveRowsCommand::internalUndo()
{
    if (m_count == 0) {
        return true;
    }
    auto *const source = entryFromPath(*m_model, m_sourceParentPath);
    auto *const destination = entryFromPath(*m_model, m_destinationParentPath);
    if (!source || !destination) {
        return false;
    }
    // Between different categories the entries sit at the destination row and go back to the
    // source row unchanged. Within one category, the move itself shifts the rows.
    auto fromRow = m_destinationChild;
    auto toRow = m_sourceRow;
    if (source == destination) {
        if (m_sourceRow < m_destinationChild) {
            // Moved down: rows 1 and 2 moved to 5 land at 3 and 4, since their own removal closes
            // the gap; so 5 - 2 = 3.
            fromRow = m_destinationChild - m_count;
        } else if (m_sourceRow == m_destinationChild) {
            return true;
        } else {
            // Moved up: rows 4 and 5 moved to 1 now sit at 1 and 2. The target is counted before
            // the move, so returning to row 4 needs 4 + 2 = 6.
            toRow = m_sourceRow + m_count;
        }
    }
    if (!m_model->moveRows(m_model->index(destination), fromRow, m_count, m_model->index(source), toRow)) {
        return false;
    }
    // Back at their rows, the entries get the labels they had before the move. A label made unique
    // only ever grows, so restoring the shortest first never clashes with one not yet restored.
    const auto &children = Io::asNode(source)->children();
    std::vector<std::size_t> order(m_labelsBefore.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [this](std::size_t left, std::size_t right) {
        return m_labelsBefore[left].size() < m_labelsBefore[right].size();
    });
    for (const auto i : order) {
        // The recorded labels are in row order, so label i belongs to the i-th row of the restored
        // block, whatever order the sorting gives.
        auto *const entry = children[static_cast<std::size_t>(m_sourceRow) + i];
        const auto &label = m_labelsBefore[i];
        if (entry->label() != label) {
            m_model->setData(m_model->index(entry),
                             QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), Qt::EditRole);
        }
    }
    return true;
}

} // namespace QtGui
