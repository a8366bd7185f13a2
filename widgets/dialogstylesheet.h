#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace Feldspar {

// The style sheet every dialog shares: a main area named "mainWidget" in the base colours, a button
// row named "bottomWidget" with a line above it, and headings (see markAsHeading). Built from the
// application palette as it is now.
QString dialogStyleSheet();

// Gives widget the style sheet that build makes from the application palette, and makes it again
// whenever that palette changes: the sheet holds colours of the palette it was made from.
void setPaletteStyleSheet(QWidget *widget, std::function<QString()> build);

// The window colour made a little darker: the line above a dialog's button row.
QColor frameLineColor();
// #003399 on light, plain backgrounds; the text colour on dark or coloured ones.
QColor headingColor();

// Adds "heading" to the widget's "classNames" property; call it before the widget is shown.
void markAsHeading(QWidget *widget);
// Makes the style look at the widget's properties again.
void repolish(QWidget *widget);

} // namespace Feldspar
