#pragma once

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace Testing {

// The toolkit's own clear button of a line edit (a private class behind the clear action), or nullptr.
inline QWidget *builtInClearButton(const QLineEdit &edit)
{
    const auto *const action = edit.findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    if (!action) {
        return nullptr;
    }
    for (QObject *const object : action->associatedObjects()) {
        if (auto *const widget = qobject_cast<QWidget *>(object)) {
            return widget;
        }
    }
    return nullptr;
}

// The built-in clear button fades in and out; waits until it has arrived at visible.
inline bool settlesVisible(const QWidget *button, bool visible)
{
    return QTest::qWaitFor([&] { return button->isVisible() == visible; }, 2000);
}

} // namespace Testing
