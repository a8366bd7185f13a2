/*
 * Wraps a colour button as an editor for a brush: setting a brush clears the changed flag, while a
 * colour reported by the button raises it and emits changed.
 */
#include "widgets/brusheditor.h"

#include "widgets/colorbutton.h"

#include <QHBoxLayout>

namespace Feldspar {

BrushEditor::BrushEditor(QWidget *parent)
    : QWidget(parent)
    , m_button(new ColorButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &ColorButton::colorChanged, this, &BrushEditor::brushChanged);
    setFocusProxy(m_button);
}

void BrushEditor::setBrush(const QBrush &brush)
{
    m_button->setColor(brush.color());
    // Cleared after setColor, so that a colorChanged signal from that call could not leave it set.
    m_changed = false;
}

QBrush BrushEditor::brush() const
{
    // Only the colour is kept, so a patterned brush comes back solid.
    return QBrush(m_button->color());
}

void BrushEditor::brushChanged()
{
    m_changed = true;
    emit changed(this);
}

} // namespace Feldspar
