/*
 * Turns edits of the field table into undoable steps. A command keeps the model, the account and
 * plain row numbers, because a QModelIndex does not stay valid across model changes. Redo and undo
 * select the account, then call the model's own editing functions. The row numbers fit only while
 * commands are undone and redone in stack order, since other commands shift rows.
 */
#include "gui/fieldmodelundocommands.h"

#include "gui/fieldmodel.h"
#include "gui/undocommandtext.h"

namespace QtGui {

namespace {

// Chooses the wording by role, then by column. Renaming »user« to »login« mentions both names;
// with an empty old name only the new one appears.
QString setValueText(const FieldModel &model, const QModelIndex &index, const QVariant &oldValue,
                     const QVariant &newValue, int role)
{
    const auto fieldName = [&] { return model.data(model.index(index.row(), 0), Qt::DisplayRole).toString(); };
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == 0) {
            const auto oldName = oldValue.toString();
            return oldName.isEmpty()
                       ? undoCommandText("setting field name to »%1«").arg(newValue.toString())
                       : undoCommandText("setting field name »%1« to »%2«").arg(oldName, newValue.toString());
        }
        if (index.column() == 1) {
            const auto name = fieldName();
            // The text names the field but leaves out the value, so a password does not end up in
            // the undo list.
            return name.isEmpty() ? undoCommandText("setting value of empty field")
                                  : undoCommandText("setting value of »%1« field").arg(name);
        }
        return QString();
    }
    if (role == FieldTypeRole) {
        return undoCommandText("setting type of »%1« field").arg(fieldName());
    }
    return undoCommandText("setting field property in row »%1«").arg(index.row() + 1);
}

} // namespace

FieldModelSetValueCommand::FieldModelSetValueCommand(FieldModel *model, const QModelIndex &index, const QVariant &value,
                                                     int role)
    : CustomUndoCommand(model)
    , m_account(model->accountEntry())
    , m_model(model)
    , m_row(index.row())
    , m_column(index.column())
    , m_newValue(value)
    // The value role gives the mask of a password; the undo must write back the value itself.
    , m_oldValue(model->data(index, role == ValueRole ? ActualValueRole : role))
    , m_role(role)
{
    setText(setValueText(*model, index, m_oldValue, m_newValue, role));
    setNoop(m_oldValue == m_newValue);
}

bool FieldModelSetValueCommand::internalRedo()
{
    m_model->setAccountEntry(m_account);
    // Comparing row counts around setData shows whether the edit made the row vanish, for example
    // 4 rows before and 3 after.
    const auto rowsBefore = m_model->rowCount();
    // Typing into the empty last row finds no field here, so m_fieldBefore stays empty, which
    // tells the undo that the field was appended.
    const auto *const field = m_row >= 0 ? m_model->field(static_cast<std::size_t>(m_row)) : nullptr;
    m_fieldBefore = field ? std::optional<Io::Field>(*field) : std::nullopt;
    const auto result = m_model->setData(m_model->index(m_row, m_column), m_newValue, m_role);
    m_redoRemovedRow = m_model->rowCount() < rowsBefore;
    return result;
}

bool FieldModelSetValueCommand::internalUndo()
{
    m_model->setAccountEntry(m_account);
    // With the row gone, m_row belongs to the next field or the empty last row, so writing the old
    // value there would change the wrong one.
    if (m_redoRemovedRow) {
        return m_model->insertFields(m_row, {*m_fieldBefore});
    }
    const auto rowsBefore = m_model->rowCount();
    // Typing into the last row may come with the display role, which only that row accepts; the
    // appended field takes the old (empty) text back through the edit role.
    const auto role = m_role == Qt::DisplayRole ? Qt::EditRole : m_role;
    const auto result = m_model->setData(m_model->index(m_row, m_column), m_oldValue, role);
    // For an appended field m_fieldBefore is empty: the undo clears its text, the count drops
    // from, say, 4 to 3, and the row stays away.
    if (result && m_fieldBefore && m_model->rowCount() < rowsBefore) {
        // The old text emptied the last field, which therefore went away; it was there before.
        m_model->insertFields(m_row, {*m_fieldBefore});
    }
    return result;
}

FieldModelInsertRowsCommand::FieldModelInsertRowsCommand(FieldModel *model, int row, int count)
    : CustomUndoCommand(model)
    , m_account(model->accountEntry())
    , m_model(model)
    , m_row(row)
    , m_count(count)
{
    setText(undoCommandText("insertion of %1 row(s) before row %2", count).arg(count).arg(row + 1));
}

bool FieldModelInsertRowsCommand::internalRedo()
{
    m_model->setAccountEntry(m_account);
    return m_model->insertRows(m_row, m_count);
}

bool FieldModelInsertRowsCommand::internalUndo()
{
    m_model->setAccountEntry(m_account);
    return m_model->removeRows(m_row, m_count);
}

FieldModelRemoveRowsCommand::FieldModelRemoveRowsCommand(FieldModel *model, int row, int count)
    : CustomUndoCommand(model)
    , m_account(model->accountEntry())
    , m_model(model)
    , m_row(row)
    , m_count(count)
{
    // With row 2 and count 3 the text says rows 3 to 5.
    setText(count == 1 ? undoCommandText("removal of row %1", 1).arg(row + 1)
                       : undoCommandText("removal of the rows %1 to %2", count).arg(row + 1).arg(row + count));
}

bool FieldModelRemoveRowsCommand::internalRedo()
{
    m_model->setAccountEntry(m_account);
    // The copies must be taken before removeRows takes the fields out. A later redo reuses them;
    // the empty last row has no field and is skipped.
    if (m_removedFields.empty()) {
        for (auto row = m_row; row >= 0 && row < m_row + m_count; ++row) {
            if (const auto *const field = m_model->field(static_cast<std::size_t>(row))) {
                m_removedFields.push_back(*field);
            }
        }
    }
    const auto result = m_model->removeRows(m_row, m_count);
    // Copies from a failed removal are dropped, so the next try collects them afresh.
    if (!result) {
        m_removedFields.clear();
    }
    return result;
}

bool FieldModelRemoveRowsCommand::internalUndo()
{
    m_model->setAccountEntry(m_account);
    return m_model->insertFields(m_row, m_removedFields);
}

} // namespace QtGui
