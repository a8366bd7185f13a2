#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace QtGui {

// An event filter for a line edit inside window: a key that one of the window's actions has as its
// shortcut goes to that action, although the line edit would take it as one of its editing keys
// (under X11 Ctrl+E moves to the line's end and Ctrl+U deletes it). Selecting all, copy, cut and
// paste stay the line edit's. A disabled action leaves the key to the line edit as before.
class WindowShortcutPrecedence : public QObject
{
    Q_OBJECT

public:
    // window must outlive the filter (making it the parent does).
    explicit WindowShortcutPrecedence(QWidget &window, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
};

} // namespace QtGui
