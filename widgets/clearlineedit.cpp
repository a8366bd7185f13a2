/*
 * Joins the button overlay to a QLineEdit by passing the widget as its own line edit, so it starts
 * with the built-in clear button.
 */
#include "widgets/clearlineedit.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionFrame>

namespace Feldspar {

ClearLineEdit::ClearLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , ButtonOverlay(this, this)
{
    ButtonOverlay::setClearButtonEnabled(true);
}

ClearLineEdit::~ClearLineEdit() = default;

bool ClearLineEdit::isCleared() const
{
    return text().isEmpty();
}

void ClearLineEdit::handleTextChanged(const QString &text)
{
    setClearButtonVisible(!text.isEmpty());
}

void ClearLineEdit::handleClearButtonClicked()
{
    clear();
}

void ClearLineEdit::handleCustomLayoutCreated()
{
    QStyleOptionFrame option;
    option.initFrom(this);
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, &option, this);
    const QRect editField = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    fitButtonLayoutMargins(editField, frameWidth, padding);
    // Connected only now: the built-in clear button follows the text by itself, but the one in the
    // layout has to be shown and hidden from here.
    connect(this, &QLineEdit::textChanged, this, &ClearLineEdit::handleTextChanged);
}

} // namespace Feldspar
