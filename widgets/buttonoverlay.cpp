/*
 * Places a clear button, an info button and further actions or widgets at the right of a widget,
 * in one of two modes. Without a layout, requests go to the line edit's own clear button and
 * actions; once ensureButtonLayout has made a layout, IconButtons in it take over, and nothing
 * here switches back. The switch carries over what the line edit already showed. In layout mode,
 * adding, removing or hiding a button ends in updateTextMargins, which keeps the text from running
 * under the buttons.
 */
#include "widgets/buttonoverlay.h"

#include "widgets/iconbutton.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>

namespace Feldspar {

namespace {

constexpr int iconSize = 16;
// Qt::AlignCenter | Qt::AlignRight: right-aligned, vertically centred.
constexpr Qt::Alignment layoutAlignment = Qt::AlignCenter | Qt::AlignRight;

QPixmap firstSizePixmap(const QIcon &icon)
{
    // An icon may list no sizes at all, in which case 16 by 16 is requested.
    const QList<QSize> sizes = icon.availableSizes();
    return icon.pixmap(sizes.isEmpty() ? QSize(iconSize, iconSize) : sizes.first());
}

} // namespace

ButtonOverlay::ButtonOverlay(QWidget *widget)
    : m_widget(widget)
    , m_lineEdit(nullptr)
    , m_textLineEdit(nullptr)
{
    ensureButtonLayout();
}

ButtonOverlay::ButtonOverlay(QWidget *widget, QLineEdit *lineEdit)
    : m_widget(widget)
    , m_lineEdit(lineEdit)
    , m_textLineEdit(lineEdit)
{
    // Keeps the rule the other methods rely on: as long as there is no layout, m_lineEdit is not
    // null.
    if (!m_lineEdit) {
        ensureButtonLayout();
    }
}

ButtonOverlay::~ButtonOverlay() = default;

// Merely asking for the layout switches to layout mode for good.
QHBoxLayout *ButtonOverlay::buttonLayout()
{
    ensureButtonLayout();
    return m_layout;
}

QLineEdit *ButtonOverlay::builtInLineEdit() const
{
    return m_layout ? nullptr : m_lineEdit;
}

bool ButtonOverlay::isClearButtonEnabled() const
{
    // In layout mode the button's existence is the answer, so one that is hidden still counts as
    // enabled.
    return m_layout ? m_clearButton != nullptr : m_lineEdit->isClearButtonEnabled();
}

void ButtonOverlay::setClearButtonEnabled(bool enabled)
{
    if (!m_layout) {
        m_lineEdit->setClearButtonEnabled(enabled);
        return;
    }
    if (enabled && !m_clearButton) {
        m_clearButton = new IconButton;
        if (isCleared()) {
            m_clearButton->hide();
        }
        // Without the theme icon the button would have no size at all, so the style's one stands in.
        const QIcon icon = QIcon::fromTheme(QStringLiteral("edit-clear"),
                                            m_widget->style()->standardIcon(QStyle::SP_LineEditClearButton));
        m_clearButton->setPixmap(icon.pixmap(iconSize, iconSize));
        m_clearButton->setGeometry(0, 0, iconSize, iconSize);
        m_clearButton->setToolTip(QCoreApplication::translate("QObject", "Clear"));
        // The button is the connection's context, so deleting it ends the connection. The lambda
        // uses this, so the overlay has to be alive when a click arrives.
        QObject::connect(
            m_clearButton, &IconButton::clicked, m_clearButton, [this] { handleClearButtonClicked(); },
            Qt::DirectConnection);
        m_layout->addWidget(m_clearButton);
    } else if (!enabled && m_clearButton) {
        m_layout->removeWidget(m_clearButton);
        delete m_clearButton;
        m_clearButton = nullptr;
    } else {
        return;
    }
    updateTextMargins();
}

void ButtonOverlay::setClearButtonVisible(bool visible)
{
    // isHidden() equals visible exactly when the state has to change: hidden and wanted, or shown
    // and unwanted. Unlike isVisible(), it does not depend on whether the parent is on screen yet.
    if (m_clearButton && m_clearButton->isHidden() == visible) {
        m_clearButton->setVisible(visible);
        updateTextMargins();
    }
}

void ButtonOverlay::showInfoButton(const QPixmap &pixmap, const QString &infoText)
{
    if (!m_layout) {
        if (auto *const old = qobject_cast<QAction *>(m_info)) {
            m_lineEdit->removeAction(old);
            m_info = nullptr;
        }
        QAction *const action = m_lineEdit->addAction(QIcon(pixmap), QLineEdit::TrailingPosition);
        action->setToolTip(infoText);
        QObject::connect(
            action, &QAction::triggered, action, [this] { popUpInfo(); }, Qt::DirectConnection);
        m_info = action;
        return;
    }
    // An info button already present is kept in its place and only gets the new pixmap and text.
    auto *button = qobject_cast<IconButton *>(m_info);
    if (!button) {
        button = new IconButton;
        button->setGeometry(0, 0, iconSize, iconSize);
        if (m_clearButton) {
            // With only the clear button there, count - 2 is -1 and appends: the info goes after it.
            m_layout->insertWidget(m_layout->count() - 2, button);
        } else {
            m_layout->addWidget(button);
        }
        m_info = button;
    }
    button->setPixmap(pixmap);
    button->setToolTip(infoText);
    updateTextMargins();
}

void ButtonOverlay::hideInfoButton()
{
    if (!m_info) {
        return;
    }
    if (m_layout) {
        auto *const button = qobject_cast<IconButton *>(m_info);
        m_layout->removeWidget(button);
        delete button;
        updateTextMargins();
    } else {
        m_lineEdit->removeAction(qobject_cast<QAction *>(m_info));
    }
    m_info = nullptr;
}

void ButtonOverlay::popUpInfo()
{
    if (!m_info) {
        return;
    }
    if (!m_layout) {
        const QPoint position = QCursor::pos();
        // The position (0, 0) counts as no position, and then nothing pops up.
        if (position.isNull()) {
            return;
        }
        QToolTip::showText(position, qobject_cast<QAction *>(m_info)->toolTip(), m_widget, QRect());
        return;
    }
    auto *const button = qobject_cast<IconButton *>(m_info);
    // The tip starts from the middle of the button: a width of 16 gives (16 - 1) / 2 = 7.
    QToolTip::showText(button->mapToGlobal(QPoint((button->width() - 1) / 2, (button->height() - 1) / 2)),
                       button->toolTip(), button, QRect());
}

void ButtonOverlay::addAction(QAction *action)
{
    if (!m_layout) {
        m_lineEdit->addAction(action, QLineEdit::TrailingPosition);
        return;
    }
    // The button is made under this overlay's id(), the same key removeAction uses to find it
    // again.
    IconButton *const button = IconButton::forAction(action, id());
    ensureButtonLayout();
    m_layout->addWidget(button);
    updateTextMargins();
}

void ButtonOverlay::insertAction(int index, QAction *action)
{
    if (!m_layout) {
        const QList<QAction *> actions = m_lineEdit->actions();
        // An index outside the list becomes a null "before" action, which appends. With three
        // actions, 1 inserts before the second, while 3 and -1 append.
        m_lineEdit->insertAction(index >= 0 && index < actions.size() ? actions.at(index) : nullptr, action);
        return;
    }
    IconButton *const button = IconButton::forAction(action, id());
    ensureButtonLayout();
    // Here the index counts layout items, so the clear and info buttons take up positions too.
    m_layout->insertWidget(index, button);
    updateTextMargins();
}

void ButtonOverlay::removeAction(QAction *action)
{
    if (!m_layout) {
        m_lineEdit->removeAction(action);
        return;
    }
    // Only a button that exists is taken out; making one just to remove it would leave it ownerless.
    if (IconButton *const button = IconButton::existingForAction(action, id())) {
        m_layout->removeWidget(button);
        updateTextMargins();
    }
}

void ButtonOverlay::addButton(QWidget *button)
{
    ensureButtonLayout();
    m_layout->addWidget(button);
    updateTextMargins();
}

void ButtonOverlay::insertButton(int index, QWidget *button)
{
    ensureButtonLayout();
    m_layout->insertWidget(index, button);
    updateTextMargins();
}

void ButtonOverlay::removeButton(QWidget *button)
{
    // Does not create a layout, unlike the methods that add: without one, no such button can be in
    // place.
    if (m_layout) {
        m_layout->removeWidget(button);
        updateTextMargins();
    }
}

// Works in three steps: take everything off the line edit, install the layout, then add everything
// again through the ordinary methods. Those choose their branch by m_layout, so it has to be null
// in the first step and set before the last; being set also makes their own calls to this method
// return at once.
void ButtonOverlay::ensureButtonLayout()
{
    if (m_layout) {
        return;
    }
    bool clearWasEnabled = false;
    bool hadInfo = false;
    QPixmap infoPixmap;
    QString infoText;
    QList<QAction *> actions;
    if (m_lineEdit) {
        clearWasEnabled = m_lineEdit->isClearButtonEnabled();
        if (clearWasEnabled) {
            m_lineEdit->setClearButtonEnabled(false);
        }
        // The info action is removed before the remaining actions are listed; otherwise it would
        // come back twice, as info button and as plain action.
        if (auto *const info = qobject_cast<QAction *>(m_info)) {
            hadInfo = true;
            infoPixmap = firstSizePixmap(info->icon());
            infoText = info->toolTip();
            m_lineEdit->removeAction(info);
            m_info = nullptr;
        }
        actions = m_lineEdit->actions();
        for (QAction *const action : actions) {
            m_lineEdit->removeAction(action);
        }
    }
    m_layout = new QHBoxLayout;
    m_layout->setAlignment(layoutAlignment);
    m_widget->setLayout(m_layout);
    handleCustomLayoutCreated();
    // The order of these steps decides the order of the buttons: starting from an empty layout, it
    // is clear, info, then the actions in their former order.
    if (clearWasEnabled) {
        setClearButtonEnabled(true);
    }
    if (hadInfo) {
        showInfoButton(infoPixmap, infoText);
    }
    for (QAction *const action : actions) {
        addAction(action);
    }
}

// Insets the buttons by frame and padding, and on the right also by the part of the widget outside
// the edit field. For a width of 200, a field of 180, a frame of 1, padding of 2 and no contents
// margins, left is 3, right is 1 + 2 + 20 = 23, and top and bottom are 1.
void ButtonOverlay::fitButtonLayoutMargins(const QRect &editFieldRect, int frameWidth, int padding)
{
    ensureButtonLayout();
    const QMargins margins = m_widget->contentsMargins();
    m_layout->setContentsMargins(margins.left() + frameWidth + padding, margins.top() + frameWidth,
                                 margins.right() + frameWidth + padding + (m_widget->width() - editFieldRect.width()),
                                 margins.bottom() + frameWidth);
    updateTextMargins();
}

bool ButtonOverlay::isCleared() const
{
    // With this answer a newly made clear button starts out visible.
    return false;
}

void ButtonOverlay::handleClearButtonClicked() {}

void ButtonOverlay::handleCustomLayoutCreated() {}

// Sets the line edit's right text margin to the overlap between its text area and the buttons, or
// to 0 when no button takes up room.
void ButtonOverlay::updateTextMargins()
{
    if (!m_layout || !m_textLineEdit) {
        return;
    }
    // A layout can report a negative spacing, which would make the buttons count as narrower than
    // they are.
    const int spacing = std::max(0, m_layout->spacing());
    int buttonsWidth = 0;
    for (int i = 0; i < m_layout->count(); ++i) {
        // The item's hint is the width the layout gives: bounded by the widget's own limits, and
        // empty for a hidden widget.
        const QLayoutItem *const item = m_layout->itemAt(i);
        if (!item->isEmpty()) {
            // Each button brings one spacing, which leaves a gap before the first one as well: two
            // of width 16 with spacing 6 give 44.
            buttonsWidth += item->sizeHint().width() + spacing;
        }
    }
    // Where the first button begins, in the line edit's coordinates, against where its text area ends.
    // Both move with the widget's width, so the margin holds when it is resized.
    const QPoint buttonsLeft = m_textLineEdit->mapFrom(
        m_widget, QPoint(m_widget->width() - m_layout->contentsMargins().right() - buttonsWidth, 0));
    QStyleOptionFrame option;
    option.initFrom(m_textLineEdit);
    option.lineWidth = m_textLineEdit->hasFrame()
                           ? m_textLineEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_textLineEdit)
                           : 0;
    const QRect contents =
        m_textLineEdit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_textLineEdit);
    // QRect::right() is the last pixel inside, hence the + 1. With the line edit at the widget's
    // left edge, a width of 200, a right margin of 3 and 44 of buttons, they begin at 153;
    // contents ending at pixel 195 then give 196 - 153 = 43.
    const int right = buttonsWidth ? std::max(0, contents.right() + 1 - buttonsLeft.x()) : 0;
    // The current margins are read first so that the other three sides keep their values.
    QMargins textMargins = m_textLineEdit->textMargins();
    textMargins.setRight(right);
    m_textLineEdit->setTextMargins(textMargins);
}

} // namespace Feldspar
