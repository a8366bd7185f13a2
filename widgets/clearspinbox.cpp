/*
 * Treats the minimum as the cleared state of a spin box: the clear button sets it, and its
 * visibility in layout mode depends on it. The two text conversions can show that value as an
 * empty field.
 */
#include "widgets/clearspinbox.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace Feldspar {

namespace {

// The spin box's own line edit, reached through the finished QSpinBox base: our members may not be
// called before the overlay base is constructed.
QLineEdit *spinBoxLineEdit(QSpinBox *spinBox)
{
    // QSpinBox keeps lineEdit() protected, so a free function has to find the child object
    // instead.
    return spinBox->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

ClearSpinBox::ClearSpinBox(QWidget *parent)
    : QSpinBox(parent)
    , ButtonOverlay(this, spinBoxLineEdit(this))
{
    setClearButtonEnabled(true);
}

ClearSpinBox::~ClearSpinBox() = default;

bool ClearSpinBox::isCleared() const
{
    return value() == minimum();
}

QString ClearSpinBox::placeholderText() const
{
    return lineEdit()->placeholderText();
}

void ClearSpinBox::setPlaceholderText(const QString &text)
{
    lineEdit()->setPlaceholderText(text);
}

// Counterpart of textFromValue(), and the two must agree. With a hidden minimum of 0, the value 0
// is shown as empty text, and empty text reads back as 0.
int ClearSpinBox::valueFromText(const QString &text) const
{
    if (m_minimumHidden && text.isEmpty()) {
        return minimum();
    }
    return QSpinBox::valueFromText(text);
}

QString ClearSpinBox::textFromValue(int value) const
{
    if (m_minimumHidden && value == minimum()) {
        return QString();
    }
    return QSpinBox::textFromValue(value);
}

void ClearSpinBox::handleValueChanged(int value)
{
    setClearButtonVisible(value != minimum());
}

void ClearSpinBox::handleClearButtonClicked()
{
    setValue(minimum());
}

void ClearSpinBox::handleCustomLayoutCreated()
{
    QStyleOptionSpinBox option;
    option.initFrom(this);
    // initFrom() fills in only general widget state. The edit field's rectangle also depends on
    // the buttons and the frame, so these are set by hand.
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = buttonSymbols();
    option.frame = hasFrame();
    const int frameWidth = style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, this);
    const QRect editField = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    fitButtonLayoutMargins(editField, frameWidth, 0);
    connect(this, &QSpinBox::valueChanged, this, &ClearSpinBox::handleValueChanged);
}

} // namespace Feldspar
