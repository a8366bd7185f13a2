/*
 * Handles the menu from a timer, because QMenu::exec blocks its caller while its nested event loop
 * still fires timers. The object must therefore exist before the menu opens. It serves one menu,
 * after which the timer stays stopped.
 */
#include "gui/tests/menuanswerer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace Testing {

MenuAnswerer::MenuAnswerer(QString itemToTrigger, std::function<void(QMenu &)> inspect)
    : m_itemToTrigger(std::move(itemToTrigger))
    , m_inspect(std::move(inspect))
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &MenuAnswerer::poll);
    m_timer.start();
}

void MenuAnswerer::poll()
{
    auto *const menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (m_answered || !menu || !menu->isVisible()) {
        return;
    }
    // Set before inspect and the key press, since either may process events.
    m_answered = true;
    m_timer.stop();
    QAction *wanted = nullptr;
    for (QAction *const action : menu->actions()) {
        if (action->isSeparator()) {
            m_items.append(QStringLiteral("-"));
            continue;
        }
        const QString text = QString(action->text()).remove(QLatin1Char('&'));
        m_items.append(action->isCheckable()
                           ? (action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + text
                           : text);
        if (!m_itemToTrigger.isEmpty() && text == m_itemToTrigger) {
            wanted = action;
        }
    }
    if (m_inspect) {
        m_inspect(*menu);
    }
    // Either branch ends the menu, so the blocked exec returns.
    if (wanted) {
        menu->setActiveAction(wanted);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        menu->close();
    }
}

} // namespace Testing
