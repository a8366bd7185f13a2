/*
 * Paints a colour swatch and lets the colour be changed by dialog or by drop. The private object
 * holds the accepted colour and, during a drag over the button, a candidate that is painted in its
 * place as a preview. Dialog and drop both end in setColor(), the one place that changes the
 * accepted colour and emits the signal. Dragging out starts in mouseMoveEvent(), measured from the
 * point that mousePressEvent() stored.
 */
#include "widgets/colorbutton.h"

#include <QApplication>
#include <QColorDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace Feldspar {

class ColorButtonPrivate
{
public:
    explicit ColorButtonPrivate(ColorButton *button)
        : q(button)
    {}

    QColor shownColor() const { return dragging ? dragColor : color; }
    QPixmap generatePixmap() const;
    void slotEditColor();

    ColorButton *q;
    QColor color;
    // Set when a drag enters; has no meaning before that.
    QColor dragColor;
    QPoint pressPos;
    bool dragging = false;
    bool backgroundCheckered = true;
};

namespace {

// A square pattern of size 2 * cell with the given colours on the diagonals, painted over with fill;
// a translucent fill lets the pattern show through.
QPixmap checkerPattern(int cell, const QColor &first, const QColor &second, const QColor &fill)
{
    QPixmap pattern(2 * cell, 2 * cell);
    QPainter painter(&pattern);
    painter.fillRect(0, 0, cell, cell, first);
    painter.fillRect(cell, cell, cell, cell, first);
    painter.fillRect(0, cell, cell, cell, second);
    painter.fillRect(cell, 0, cell, cell, second);
    // Has to come last, on top of the four cells, which together cover the whole pixmap.
    painter.fillRect(pattern.rect(), fill);
    return pattern;
}

} // namespace

QPixmap ColorButtonPrivate::generatePixmap() const
{
    const QColor shown = shownColor();
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    const QBrush pattern(checkerPattern(20, Qt::lightGray, Qt::darkGray, shown));

    QPainter painter(&pixmap);
    const QRect r = pixmap.rect().adjusted(1, 1, -1, -1);
    // Centres the pattern: r is 22 wide, so the origin is (2 + 20) / 2 + 1 = 12, the middle of the
    // 24 pixel pixmap, where four cells meet.
    painter.setBrushOrigin((r.width() % 20 + 20) / 2 + 1, (r.height() % 20 + 20) / 2 + 1);
    painter.fillRect(r, pattern);
    // rgb() carries no alpha into the QColor, so the centre shows the opaque colour and the rim
    // around it the translucent one.
    painter.fillRect(QRect(r.width() / 4 + 1, r.height() / 4 + 1, r.width() / 2, r.height() / 2), QColor(shown.rgb()));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

void ColorButtonPrivate::slotEditColor()
{
    const QColor chosen = QColorDialog::getColor(color, q, QString(), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, which leaves the current one in place.
    if (chosen.isValid()) {
        q->setColor(chosen);
    }
}

ColorButton::ColorButton(QWidget *parent)
    : QToolButton(parent)
    , d(std::make_unique<ColorButtonPrivate>(this))
{
    setAcceptDrops(true);
    // The slot lives in ColorButtonPrivate and is known only to moc through Q_PRIVATE_SLOT, hence
    // the string-based connect. The moc file is included at the end because it needs that class to
    // be complete.
    connect(this, SIGNAL(clicked()), this, SLOT(slotEditColor()));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ColorButton::~ColorButton() = default;

QColor ColorButton::color() const
{
    return d->color;
}

void ColorButton::setColor(const QColor &color)
{
    // Setting the same colour emits nothing, so two objects that pass their colour to each other
    // do not loop.
    if (d->color == color) {
        return;
    }
    // update() only schedules the repaint, which therefore already sees the colour assigned below.
    update();
    d->color = color;
    emit colorChanged(d->color);
}

bool ColorButton::isBackgroundCheckered() const
{
    return d->backgroundCheckered;
}

void ColorButton::setBackgroundCheckered(bool checkered)
{
    if (d->backgroundCheckered == checkered) {
        return;
    }
    d->backgroundCheckered = checkered;
    update();
}

void ColorButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        d->pressPos = event->position().toPoint();
    }
    QToolButton::mousePressEvent(event);
}

void ColorButton::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) &&
        (d->pressPos - event->position().toPoint()).manhattanLength() > QApplication::startDragDistance()) {
        auto *mime = new QMimeData;
        mime->setColorData(d->color);
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(d->generatePixmap());
        // The drag takes over the mouse, so the button may not get the release and would stay
        // pressed.
        setDown(false);
        event->accept();
        drag->exec(Qt::CopyAction);
        return;
    }
    QToolButton::mouseMoveEvent(event);
}

void ColorButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!isEnabled()) {
        return;
    }
    const QColor shown = d->shownColor();
    const QBrush brush =
        d->backgroundCheckered ? QBrush(checkerPattern(10, Qt::white, Qt::black, shown)) : QBrush(shown);

    QPainter painter(this);
    const QRect r = rect().adjusted(4, 4, -4, -4);
    // Makes the cut-off cells at both edges equally wide. For a width of 24 the origin is (4 + 10)
    // / 2 + 4 = 11, which splits the swatch into 7, 10 and 7 pixels.
    painter.setBrushOrigin((r.width() % 10 + 10) / 2 + 4, (r.height() % 10 + 10) / 2 + 4);
    painter.fillRect(r, brush);
    painter.setPen(QColor(0, 0, 0, 26));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.setPen(QColor(0, 0, 0, 51));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void ColorButton::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime->hasColor()) {
        event->ignore();
        return;
    }
    event->accept();
    d->dragColor = qvariant_cast<QColor>(mime->colorData());
    d->dragging = true;
    update();
}

void ColorButton::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    d->dragging = false;
    update();
}

void ColorButton::dropEvent(QDropEvent *event)
{
    event->accept();
    d->dragging = false;
    // If the colours are equal, the preview already looked like the accepted colour and nothing
    // needs repainting.
    if (d->dragColor != d->color) {
        setColor(d->dragColor);
    }
}

} // namespace Feldspar

#include "moc_colorbutton.cpp"
