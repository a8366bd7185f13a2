/*
 * Fills the cell editor of the field table with the edit-role text, then picks its echo mode from
 * the model's password visibility and the type of the row's field.
 */
#include "gui/fielddelegate.h"

#include "gui/fieldmodel.h"

#include <QLineEdit>

namespace QtGui {

namespace {

bool hidesWhileEditing(const QModelIndex &index)
{
    if (index.column() < 1) {
        return false;
    }
    const auto *const model = qobject_cast<const FieldModel *>(index.model());
    if (!model || model->passwordVisibility() != PasswordVisibility::Never || index.row() < 0) {
        return false;
    }
    // The empty last row has no field, so field() gives null there and a value typed into it stays
    // readable, whatever the visibility.
    const auto *const field = model->field(static_cast<std::size_t>(index.row()));
    return field && field->type() == Io::FieldType::Password;
}

} // namespace

FieldDelegate::FieldDelegate(QObject *parent)
    : WholeTextDelegate(parent)
{}

FieldDelegate::~FieldDelegate() = default;

void FieldDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *const lineEdit = qobject_cast<QLineEdit *>(editor);
    if (!lineEdit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    lineEdit->setText(index.data(Qt::EditRole).toString());
    // Set every time: an editor used again may come from a cell that hid its text.
    lineEdit->setEchoMode(hidesWhileEditing(index) ? QLineEdit::Password : QLineEdit::Normal);
}

} // namespace QtGui
