/*
 * Paints a pixmap as a button and ties such buttons to actions. forAction() keeps a guarded
 * pointer to the button in a dynamic property of the action, so the same action and id give the
 * same button for as long as it lives. The action's changed signal refreshes pixmap and tooltip,
 * and a click triggers the action.
 */
#include "widgets/iconbutton.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace Feldspar {

namespace {

constexpr int fallbackIconSize = 16;

// One action can carry a separate button for each id; id 42 uses the property "iconButton-42".
QByteArray propertyName(std::uintptr_t id)
{
    return QByteArrayLiteral("iconButton-") + QByteArray::number(static_cast<qulonglong>(id));
}

// Size in device-independent pixels, rounded down: 33 pixels at ratio 2 give 16.
QSize logicalSize(const QPixmap &pixmap)
{
    const qreal ratio = pixmap.devicePixelRatio();
    return QSize(static_cast<int>(pixmap.width() / ratio), static_cast<int>(pixmap.height() / ratio));
}

} // namespace

IconButton::IconButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

IconButton::~IconButton() = default;

IconButton *IconButton::existingForAction(const QAction *action, std::uintptr_t id)
{
    // A QPointer, so a button deleted with its widget leaves no dangling entry behind.
    return action->property(propertyName(id).constData()).value<QPointer<IconButton>>().data();
}

IconButton *IconButton::forAction(QAction *action, std::uintptr_t id)
{
    if (IconButton *const existing = existingForAction(action, id)) {
        return existing;
    }
    auto *const button = new IconButton;
    button->assignDataFromAction(action);
    action->setProperty(propertyName(id).constData(), QVariant::fromValue(QPointer<IconButton>(button)));
    // The button is the receiver, so deleting it also ends this connection.
    connect(action, &QAction::changed, button, &IconButton::assignDataFromActionChangedSignal);
    connect(button, &IconButton::clicked, action, &QAction::trigger);
    return button;
}

void IconButton::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

QSize IconButton::sizeHint() const
{
    return logicalSize(m_pixmap);
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    QAbstractButton::keyPressEvent(event);
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
    }
    // Accepted last, since the base class ignores keys it has no use for and they would travel on
    // to the parent widget.
    event->accept();
}

void IconButton::keyReleaseEvent(QKeyEvent *event)
{
    QAbstractButton::keyReleaseEvent(event);
    event->accept();
}

void IconButton::paintEvent(QPaintEvent *)
{
    const QSize size = logicalSize(m_pixmap);
    // Centres in whole pixels: a 16 pixel pixmap in a width of 21 starts at 10 - 7 = 3, leaving 2
    // on the right.
    const int x = (width() - 1) / 2 - (size.width() - 1) / 2;
    const int y = (height() - 1) / 2 - (size.height() - 1) / 2;
    const QRect target(QPoint(x, y), size);
    QStylePainter painter(this);
    painter.drawPixmap(target, m_pixmap);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = target;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void IconButton::assignDataFromActionChangedSignal()
{
    if (const auto *const action = qobject_cast<const QAction *>(sender())) {
        assignDataFromAction(action);
    }
}

void IconButton::assignDataFromAction(const QAction *action)
{
    const QIcon icon = action->icon();
    const QList<QSize> sizes = icon.availableSizes();
    // The first size the icon lists is used; an icon that lists none is asked for 16 by 16.
    setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(fallbackIconSize, fallbackIconSize) : sizes.first()));
    // The action's text wins; its tooltip serves only when the text is empty.
    setToolTip(action->text().isEmpty() ? action->toolTip() : action->text());
}

} // namespace Feldspar
