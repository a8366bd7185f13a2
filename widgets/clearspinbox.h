#pragma once

#include "widgets/buttonoverlay.h"

#include <QSpinBox>

namespace Feldspar {

// A spin box with a clear button that sets it back to its minimum; with minimumHidden the minimum
// shows as an empty field.
class ClearSpinBox : public QSpinBox, public ButtonOverlay
{
    Q_OBJECT
    Q_PROPERTY(bool cleared READ isCleared)
    Q_PROPERTY(bool minimumHidden READ minimumHidden WRITE setMinimumHidden)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)

public:
    explicit ClearSpinBox(QWidget *parent = nullptr);
    ~ClearSpinBox() override;

    bool isCleared() const override;
    bool minimumHidden() const { return m_minimumHidden; }
    // Takes effect the next time the value is shown.
    void setMinimumHidden(bool hidden) { m_minimumHidden = hidden; }
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);

protected:
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;

private slots:
    void handleValueChanged(int value);
    void handleClearButtonClicked() override;
    void handleCustomLayoutCreated() override;

private:
    bool m_minimumHidden = false;
};

} // namespace Feldspar
