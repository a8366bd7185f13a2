/*
 * Edits and paints table cells of two kinds: column 0 holds a label with an edited flag, the other
 * columns hold a brush. The column alone decides which editor is created, and the methods that
 * load and store data cast the editor by the same test, so these tests must stay in step. A change
 * in an editor emits commitData(), upon which the view calls setModelData() to write to the model.
 */
#include "widgets/colordelegate.h"

#include "widgets/brusheditor.h"
#include "widgets/colorbutton.h"
#include "widgets/palettemodel.h"
#include "widgets/roleeditor.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace Feldspar {

ColorDelegate::ColorDelegate(QObject *parent)
    : QItemDelegate(parent)
{}

ColorDelegate::~ColorDelegate() = default;

QWidget *ColorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.column() == 0) {
        auto *editor = new RoleEditor(parent);
        connect(editor, &RoleEditor::changed, this, &ColorDelegate::commitData);
        return editor;
    }
    auto *editor = new BrushEditor(parent);
    connect(editor, &BrushEditor::changed, this, &ColorDelegate::commitData);
    editor->setFocusPolicy(Qt::NoFocus);
    // The filter needs a non-const object, but createEditor() is const by its Qt signature.
    editor->installEventFilter(const_cast<ColorDelegate *>(this));
    return editor;
}

void ColorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == 0) {
        auto *roleEditor = static_cast<RoleEditor *>(editor);
        // In column 0 the edit role carries the edited flag, not text; the label comes from the
        // display role.
        const bool edited = index.model()->data(index, Qt::EditRole).toBool();
        roleEditor->setEdited(edited);
        roleEditor->setLabel(index.model()->data(index, Qt::DisplayRole).toString());
        return;
    }
    static_cast<BrushEditor *>(editor)->setBrush(
        qvariant_cast<QBrush>(index.model()->data(index, PaletteModel::BrushRole)));
}

void ColorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == 0) {
        model->setData(index, static_cast<RoleEditor *>(editor)->edited(), Qt::EditRole);
        return;
    }
    const auto *brushEditor = static_cast<BrushEditor *>(editor);
    // Writing replaces the brush with a solid one in the button's colour, so an untouched gradient
    // would be lost without this check.
    if (brushEditor->isChanged()) {
        model->setData(index, QBrush(brushEditor->button()->color()), PaletteModel::BrushRole);
    }
}

void ColorDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QItemDelegate::updateEditorGeometry(editor, option, index);
    // Leaves the last pixel column and row free for the grid lines that paint() draws there.
    editor->setGeometry(editor->geometry().adjusted(0, 0, -1, -1));
}

QSize ColorDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QItemDelegate::sizeHint(option, index) + QSize(4, 4);
}

void ColorDelegate::paint(QPainter *painter, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    QStyleOptionViewItem option = opt;
    if (index.column() == 0 && index.model()->data(index, Qt::EditRole).toBool()) {
        option.font.setWeight(QFont::Bold);
    }

    const QBrush brush = qvariant_cast<QBrush>(index.model()->data(index, PaletteModel::BrushRole));
    switch (brush.style()) {
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern: {
        painter->save();
        painter->translate(option.rect.x(), option.rect.y());
        // Maps the unit square onto the cell, so a gradient with coordinates from 0 to 1 spans it:
        // in a cell 100 wide, 0.5 falls at 50. Logical mode makes the gradient follow this
        // transformation.
        painter->scale(option.rect.width(), option.rect.height());
        QGradient gradient = *brush.gradient();
        gradient.setCoordinateMode(QGradient::LogicalMode);
        painter->fillRect(QRect(0, 0, 1, 1), gradient);
        painter->restore();
        break;
    }
    default:
        painter->save();
        // Starts a pattern or texture at the cell's corner instead of the painter's origin.
        painter->setBrushOrigin(option.rect.x(), option.rect.y());
        painter->fillRect(option.rect, brush);
        painter->restore();
        break;
    }

    // Comes after the brush, so that the text is drawn on top of it.
    QItemDelegate::paint(painter, option, index);

    // Style hints are plain ints; this one holds a packed colour.
    const QColor gridColor =
        static_cast<QRgb>(QApplication::style()->styleHint(QStyle::SH_Table_GridLineColor, &option));
    const QPen oldPen = painter->pen();
    painter->setPen(QPen(gridColor));
    // right() and bottom() are the last pixels inside the cell: 99 for a cell at 0 that is 100
    // wide.
    painter->drawLine(option.rect.right(), option.rect.y(), option.rect.right(), option.rect.bottom());
    painter->drawLine(option.rect.x(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    painter->setPen(oldPen);
}

} // namespace Feldspar
