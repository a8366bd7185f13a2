#pragma once

#include "widgets/buttonoverlay.h"

#include <QComboBox>

namespace Feldspar {

// An editable combo box with a clear button (and room for further buttons) in its edit field.
class ClearComboBox : public QComboBox, public ButtonOverlay
{
    Q_OBJECT
    Q_PROPERTY(bool cleared READ isCleared)

public:
    explicit ClearComboBox(QWidget *parent = nullptr);
    ~ClearComboBox() override;

    bool isCleared() const override;

private slots:
    void handleTextChanged(const QString &text);
    void handleClearButtonClicked() override;
    void handleCustomLayoutCreated() override;
};

} // namespace Feldspar
