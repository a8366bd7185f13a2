#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QMenu;

namespace Testing {

// Answers the next popup menu that opens (QMenu::exec): records its items, lets inspect look at it,
// then triggers the item with the given text (without "&"), or closes the menu when that text is
// empty or not there.
class MenuAnswerer : public QObject
{
    Q_OBJECT

public:
    explicit MenuAnswerer(QString itemToTrigger = QString(), std::function<void(QMenu &)> inspect = {});

    bool answered() const { return m_answered; }
    // The items' texts in order, "-" for a separator, checkable items as "[x] text" or "[ ] text".
    const QStringList &items() const { return m_items; }

private:
    void poll();

    QString m_itemToTrigger;
    std::function<void(QMenu &)> m_inspect;
    QTimer m_timer;
    bool m_answered = false;
    QStringList m_items;
};

} // namespace Testing
