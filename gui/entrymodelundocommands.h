#pragma once

#include "gui/customundocommand.h"
#include "gui/entrymodel.h"
#include "gui/entrypathlist.h"

#include <QVariant>

#include <string>
#include <vector>

namespace QtGui {

// Changes one item's data: the label, the expanded-by-default flag or the whole serialised entry.
class EntryModelSetValueCommand : public CustomUndoCommand
{
public:
    EntryModelSetValueCommand(EntryModel *model, const QModelIndex &index, const QVariant &value, int role);

protected:
    bool internalRedo() override;
    bool internalUndo() override;

private:
    bool setValue(const QVariant &value);

    EntryModel *m_model;
    // Follows the entry: a rename (made unique) or a replacement changes the label at that place.
    LabelPath m_path;
    QVariant m_newValue;
    QVariant m_oldValue;
    int m_role;
};

// The common part of inserting and removing rows. Entries out of the tree belong to the command.
class EntryModelModifyRowsCommand : public CustomUndoCommand
{
protected:
    EntryModelModifyRowsCommand(EntryModel *model, int row, int count, const QModelIndex &parent);

    bool insert();
    bool remove();

    EntryModel *m_model;
    LabelPath m_parentPath;
    int m_row;
    int m_count;
    EntryModel::EntryList m_entries;
};

// New unnamed entries of the model's insert type, made once and put back by every redo.
class EntryModelInsertRowsCommand : public EntryModelModifyRowsCommand
{
public:
    EntryModelInsertRowsCommand(EntryModel *model, int row, int count, const QModelIndex &parent);

protected:
    bool internalRedo() override { return insert(); }
    bool internalUndo() override { return remove(); }
};

// Removed entries are kept whole (with their subtrees) until the command is deleted.
class EntryModelRemoveRowsCommand : public EntryModelModifyRowsCommand
{
public:
    EntryModelRemoveRowsCommand(EntryModel *model, int row, int count, const QModelIndex &parent);

protected:
    bool internalRedo() override { return remove(); }
    bool internalUndo() override { return insert(); }
};

// Moves rows within or between categories (destinationChild counted before the move). Undo also gives
// back the labels that the move had to make unique among the new siblings.
class EntryModelMoveRowsCommand : public CustomUndoCommand
{
public:
    EntryModelMoveRowsCommand(EntryModel *model, const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild);

protected:
    bool internalRedo() override;
    bool internalUndo() override;

private:
    EntryModel *m_model;
    LabelPath m_sourceParentPath;
    int m_sourceRow;
    int m_count;
    LabelPath m_destinationParentPath;
    int m_destinationChild;
    // The moved entries' labels before the last redo, in row order.
    std::vector<std::string> m_labelsBefore;
};

} // namespace QtGui
