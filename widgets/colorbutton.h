#pragma once

#include <QColor>
#include <QToolButton>

#include <memory>

namespace Feldspar {

class ColorButtonPrivate;

// A tool button showing a colour swatch; a click picks a colour with the standard colour dialog and
// colours travel in and out by drag and drop.
class ColorButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool backgroundCheckered READ isBackgroundCheckered WRITE setBackgroundCheckered)

public:
    explicit ColorButton(QWidget *parent = nullptr);
    ~ColorButton() override;

    QColor color() const;
    bool isBackgroundCheckered() const;
    void setBackgroundCheckered(bool checkered);

public Q_SLOTS:
    void setColor(const QColor &color);

Q_SIGNALS:
    void colorChanged(const QColor &color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::unique_ptr<ColorButtonPrivate> d;
    Q_PRIVATE_SLOT(d, void slotEditColor())
};

} // namespace Feldspar
