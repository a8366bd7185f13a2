#pragma once

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QStringList>

namespace QtGui {

// The clipboard text of the selected cells of the field table. No cell: a null text. One cell: its
// edit-role text (a password field's clear value). Several: the bounding rectangle of the selection,
// row by row; each cell of a row gives its text when selected (nothing otherwise) and a tab, each row
// ends with a newline.
QString selectedCellsText(const QModelIndexList &selection);

// Splits pasted text into lines at newlines and each line into its parts at tabs, keeping empty parts;
// a final newline does not make an extra line, so an empty text gives no line at all.
QList<QStringList> parseFieldsText(const QString &text);

} // namespace QtGui
