#include "widgets/clearcombobox.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace Feldspar {

namespace {

// The line edit exists only once the combo box is editable, which has to happen before the overlay
// is constructed on it. Reached through the finished QComboBox base, not a member of ours.
QLineEdit *editableLineEdit(QComboBox *comboBox)
{
    comboBox->setEditable(true);
    return comboBox->lineEdit();
}

} // namespace

ClearComboBox::ClearComboBox(QWidget *parent)
    : QComboBox(parent)
    , ButtonOverlay(this, editableLineEdit(this))
{
    setClearButtonEnabled(true);
}

ClearComboBox::~ClearComboBox() = default;

bool ClearComboBox::isCleared() const
{
    return currentText().isEmpty();
}

void ClearComboBox::handleTextChanged(const QString &text)
{
    setClearButtonVisible(!text.isEmpty());
}

void ClearComboBox::handleClearButtonClicked()
{
    clearEditText();
}

void ClearComboBox::handleCustomLayoutCreated()
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    const int frameWidth = style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, &option, this);
    const QRect editField = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    fitButtonLayoutMargins(editField, frameWidth, 0);
    connect(this, &QComboBox::currentTextChanged, this, &ClearComboBox::handleTextChanged);
}

} // namespace Feldspar
