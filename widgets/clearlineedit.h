#pragma once

#include "widgets/buttonoverlay.h"

#include <QLineEdit>

namespace Feldspar {

// A line edit with a clear button (and room for further buttons) at its right end.
class ClearLineEdit : public QLineEdit, public ButtonOverlay
{
    Q_OBJECT
    Q_PROPERTY(bool cleared READ isCleared)

public:
    explicit ClearLineEdit(QWidget *parent = nullptr);
    ~ClearLineEdit() override;

    using ButtonOverlay::isClearButtonEnabled;
    using ButtonOverlay::setClearButtonEnabled;
    bool isCleared() const override;

private slots:
    void handleTextChanged(const QString &text);
    void handleClearButtonClicked() override;
    void handleCustomLayoutCreated() override;
};

} // namespace Feldspar
