/*
 * Computes a target rectangle from a parent or a screen area and applies it to the widget, keeping
 * its size. The widget must not be null, whereas parent and position may be.
 */
#include "widgets/windowplacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace Feldspar {

namespace {

// The prefix also matches variants such as "wayland-egl".
bool placementIsCompositors()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The area a window goes into: the screen under point, else the primary screen, else nothing.
QRect placementArea(const QPoint &point)
{
    const QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void centerOnParentOrScreen(QWidget *widget, const QWidget *parent, const QPoint *position)
{
    QRect area;
    // Tested before the platform, so a window with a parent is placed under Wayland too.
    if (parent) {
        area = parent->geometry();
    } else if (placementIsCompositors()) {
        return;
    } else {
        area = placementArea(position ? *position : QCursor::pos());
    }
    // A widget larger than the area sticks out on both sides: 1000 wide on 800 starting at 0 gives
    // x = -100.
    widget->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, widget->size(), area));
}

void moveToNearestScreenCorner(QWidget *widget, const QPoint *position)
{
    if (placementIsCompositors()) {
        return;
    }
    const QPoint point = position ? *position : QCursor::pos();
    const QRect area = placementArea(point);
    Qt::Alignment alignment;
    // With rows 0 to 799, y = 399 compares 399 with 400 and gives top; y = 400 compares 400 with
    // 399 and gives bottom.
    alignment |= (point.y() - area.top()) >= (area.bottom() - point.y()) ? Qt::AlignBottom : Qt::AlignTop;
    alignment |= (point.x() - area.left()) >= (area.right() - point.x()) ? Qt::AlignRight : Qt::AlignLeft;
    widget->setGeometry(QStyle::alignedRect(Qt::LeftToRight, alignment, widget->size(), area));
}

QRect screenAreaAt(const QPoint &position)
{
    const QScreen *const screen = QGuiApplication::screenAt(position);
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace Feldspar
