#pragma once

#include <QBrush>
#include <QWidget>

namespace Feldspar {

class ColorButton;

// Cell editor of the palette editor's colour columns: a colour button that commits at once.
class BrushEditor : public QWidget
{
    Q_OBJECT

public:
    explicit BrushEditor(QWidget *parent = nullptr);

    void setBrush(const QBrush &brush);
    QBrush brush() const;
    bool isChanged() const { return m_changed; }
    ColorButton *button() const { return m_button; }

Q_SIGNALS:
    void changed(QWidget *widget);

private Q_SLOTS:
    void brushChanged();

private:
    ColorButton *m_button;
    bool m_changed = false;
};

} // namespace Feldspar
