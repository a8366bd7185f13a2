#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace Feldspar {

// Centres widget, at its current size, on parent's geometry or, without a parent, on the available
// area of the screen at position (the mouse cursor by default), falling back to the primary screen.
// Under Wayland, which has no global positions, a window without parent is left to the compositor.
void centerOnParentOrScreen(QWidget *widget, const QWidget *parent = nullptr, const QPoint *position = nullptr);

// Moves widget, at its current size, into the corner of the screen area nearest to position (the
// mouse cursor by default); ties go to the bottom and the right. Same fallbacks as above.
void moveToNearestScreenCorner(QWidget *widget, const QPoint *position = nullptr);

// The available geometry of the screen containing position; an empty rectangle when there is none.
QRect screenAreaAt(const QPoint &position);

} // namespace Feldspar
