/*
 * Converts between table cells and tab-separated text, writing the rectangle around a selection
 * and splitting pasted text into lines and parts.
 */
#include "gui/fieldclipboardtext.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace QtGui {

QString selectedCellsText(const QModelIndexList &selection)
{
    if (selection.isEmpty()) {
        return QString();
    }
    if (selection.size() == 1) {
        return selection.front().data(Qt::EditRole).toString();
    }
    const QAbstractItemModel *const model = selection.front().model();
    if (!model) {
        return QString();
    }
    // The bounds start at the opposite ends, so the first cell already pulls them in.
    int firstRow = model->rowCount() - 1;
    int lastRow = 0;
    int firstColumn = model->columnCount() - 1;
    int lastColumn = 0;
    for (const QModelIndex &cell : selection) {
        firstRow = std::min(firstRow, cell.row());
        lastRow = std::max(lastRow, cell.row());
        firstColumn = std::min(firstColumn, cell.column());
        lastColumn = std::max(lastColumn, cell.column());
    }
    const auto selected = [&selection, model](int row, int column) {
        return std::find_if(selection.cbegin(), selection.cend(), [=](const QModelIndex &cell) {
            return cell.row() == row && cell.column() == column && cell.model() == model;
        });
    };
    // With "a" at row 0, column 0 and "b" at row 1, column 1, the result is a, tab, tab, newline,
    // tab, b, tab, newline.
    QString text;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (const auto cell = selected(row, column); cell != selection.cend()) {
                text += cell->data(Qt::EditRole).toString();
            }
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QList<QStringList> parseFieldsText(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    // split() gives at least one string, so back() is valid even for an empty text. A tab at the
    // end of a line, as selectedCellsText writes it, yields one more empty part.
    if (lines.back().isEmpty()) {
        lines.removeLast();
    }
    QList<QStringList> parts;
    parts.reserve(lines.size());
    for (const QString &line : std::as_const(lines)) {
        parts.append(line.split(QLatin1Char('\t')));
    }
    return parts;
}

} // namespace QtGui
