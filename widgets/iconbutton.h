#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <cstdint>

class QAction;

namespace Feldspar {

// A borderless button that paints one pixmap, centred: the clear, info and action buttons inside
// an input widget (see ButtonOverlay).
class IconButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)

public:
    explicit IconButton(QWidget *parent = nullptr);
    ~IconButton() override;

    // The button showing action for the overlay id, made on first use (without parent: it gets one
    // when it is laid out) and kept on the action. It follows the action's icon and text and
    // triggers the action when clicked.
    static IconButton *forAction(QAction *action, std::uintptr_t id);
    // The button forAction made, if it still exists; nullptr otherwise. Makes nothing.
    static IconButton *existingForAction(const QAction *action, std::uintptr_t id);

    const QPixmap &pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void assignDataFromActionChangedSignal();
    void assignDataFromAction(const QAction *action);

private:
    QPixmap m_pixmap;
};

} // namespace Feldspar
