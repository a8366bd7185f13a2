#pragma once

#include "gui/customundocommand.h"

#include "storefile/tree/field.h"

#include <QVariant>

#include <optional>
#include <vector>

class QModelIndex;

namespace Io {
class AccountEntry;
}

namespace QtGui {

class FieldModel;

// Changes one cell of the field table: a name, a value or a field type. Every redo and undo first
// shows the command's account again.
class FieldModelSetValueCommand : public CustomUndoCommand
{
public:
    FieldModelSetValueCommand(FieldModel *model, const QModelIndex &index, const QVariant &value, int role);

protected:
    bool internalRedo() override;
    bool internalUndo() override;

private:
    Io::AccountEntry *m_account;
    FieldModel *m_model;
    int m_row;
    int m_column;
    QVariant m_newValue;
    QVariant m_oldValue;
    int m_role;
    // The whole field before the redo, so that a field the edit (or its undo) took out of the table
    // for being empty comes back as it was, type and extended data included.
    std::optional<Io::Field> m_fieldBefore;
    bool m_redoRemovedRow = false;
};

// Inserts empty fields before a row.
class FieldModelInsertRowsCommand : public CustomUndoCommand
{
public:
    FieldModelInsertRowsCommand(FieldModel *model, int row, int count);

protected:
    bool internalRedo() override;
    bool internalUndo() override;

private:
    Io::AccountEntry *m_account;
    FieldModel *m_model;
    int m_row;
    int m_count;
};

// Removes fields; undo puts back copies of the whole fields.
class FieldModelRemoveRowsCommand : public CustomUndoCommand
{
public:
    FieldModelRemoveRowsCommand(FieldModel *model, int row, int count);

protected:
    bool internalRedo() override;
    bool internalUndo() override;

private:
    Io::AccountEntry *m_account;
    FieldModel *m_model;
    int m_row;
    int m_count;
    std::vector<Io::Field> m_removedFields;
};

} // namespace QtGui
