#include "gui/windowshortcutprecedence.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace QtGui {

namespace {

bool isTextEditingCommand(const QKeyEvent &event)
{
    return event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy) ||
           event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Paste);
}

bool isWindowShortcut(const QWidget &window, const QKeySequence &pressed)
{
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (const QAction *const action : actions) {
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut == pressed) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

WindowShortcutPrecedence::WindowShortcutPrecedence(QWidget &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{}

bool WindowShortcutPrecedence::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (isTextEditingCommand(key) || !isWindowShortcut(m_window, QKeySequence(key.keyCombination()))) {
        return false;
    }
    // Kept from the line edit and not accepted: the shortcut map goes on to the window's action. When
    // that action is disabled, the key press still reaches the line edit.
    event->ignore();
    return true;
}

} // namespace QtGui
