/*
 * Lets the base delegate build the cell editor, then lifts the length limit if that editor is a
 * line edit.
 */
#include "gui/wholetextdelegate.h"

#include <QLineEdit>

#include <limits>

namespace QtGui {

WholeTextDelegate::WholeTextDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

WholeTextDelegate::~WholeTextDelegate() = default;

QWidget *WholeTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *const editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The cast yields null for other editor types, and for no editor, which pass through
    // unchanged.
    if (auto *const lineEdit = qobject_cast<QLineEdit *>(editor)) {
        lineEdit->setMaxLength(std::numeric_limits<int>::max());
    }
    return editor;
}

} // namespace QtGui
