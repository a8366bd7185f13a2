/*
 * Shows a name in a label beside a small clear button and tracks whether the value is edited, with
 * bold type as the visible sign. setEdited() changes this state silently, while the button clears
 * it and then emits changed() with this widget.
 */
#include "widgets/roleeditor.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace Feldspar {

RoleEditor::RoleEditor(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_label->setAutoFillBackground(true);
    m_label->setIndent(3);
    layout->addWidget(m_label);
    // Focus given to the editor as a whole goes to the label.
    setFocusProxy(m_label);

    auto *button = new QToolButton(this);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    button->setIconSize(QSize(8, 8));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, &RoleEditor::emitResetProperty);
}

void RoleEditor::setLabel(const QString &text)
{
    m_label->setText(text);
}

void RoleEditor::setEdited(bool on)
{
    // Starting from a fresh font makes switching off work too: the label simply gets the normal
    // weight again.
    QFont font;
    if (on) {
        font.setWeight(QFont::Bold);
    }
    m_label->setFont(font);
    m_edited = on;
}

void RoleEditor::emitResetProperty()
{
    m_label->setFont(QFont());
    m_edited = false;
    // Emitted last, so a receiver that asks edited() already gets false.
    emit changed(this);
}

} // namespace Feldspar
