#pragma once

#include "widgets/buttonoverlay.h"

#include <QPlainTextEdit>

namespace Feldspar {

// A plain text edit with a clear button (and room for further buttons) in the bottom right corner.
class ClearPlainTextEdit : public QPlainTextEdit, public ButtonOverlay
{
    Q_OBJECT
    Q_PROPERTY(bool cleared READ isCleared)

public:
    explicit ClearPlainTextEdit(QWidget *parent = nullptr);
    ~ClearPlainTextEdit() override;

    bool isCleared() const override;

private slots:
    void handleTextChanged();
    void handleClearButtonClicked() override;
    void handleCustomLayoutCreated() override;
    void handleScroll();
};

} // namespace Feldspar
