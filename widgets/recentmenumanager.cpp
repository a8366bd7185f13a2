#include "widgets/recentmenumanager.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace Feldspar {

namespace {

constexpr const char *pathProperty = "file_path";
constexpr int maximumEntries = 10;
constexpr QKeyCombination topEntryShortcut = Qt::Key_F6;

QString pathOf(const QAction *action)
{
    return action->property(pathProperty).toString();
}

// The separator and the clear action never get the property, so reading it gives an invalid
// variant, which counts as null.
bool isEntry(const QAction *action)
{
    return !action->property(pathProperty).isNull();
}

} // namespace

RecentMenuManager::RecentMenuManager(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    m_menu->clear();
    m_menu->setTitle(tr("&Recent"));
    m_menu->setIcon(QIcon::fromTheme(QStringLiteral("document-open-recent")));
    // Marks the end of the entries: restore() inserts in front of it, so it has to stay in the
    // menu.
    m_separator = m_menu->addSeparator();
    m_clearAction = m_menu->addAction(QIcon::fromTheme(QStringLiteral("edit-clear")), tr("&Clear list"));
    connect(m_clearAction, &QAction::triggered, this, &RecentMenuManager::clearEntries);
}

RecentMenuManager::~RecentMenuManager() = default;

QAction *RecentMenuManager::makeEntry(const QString &path, QObject *parent)
{
    // "&" would mark a mnemonic and vanish from the shown path.
    auto *const entry = new QAction(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")), parent);
    // Holds the path without doubled ampersands: "/tmp/a&b" is shown from the text "/tmp/a&&b",
    // but is compared and emitted as "/tmp/a&b".
    entry->setProperty(pathProperty, path);
    connect(entry, &QAction::triggered, this, &RecentMenuManager::handleActionTriggered);
    return entry;
}

void RecentMenuManager::restore(const QStringList &paths)
{
    // The limit holds here too: a settings file with thousands of entries must not become a menu of
    // thousands, written back whole at exit.
    qsizetype entries = save().size();
    bool added = false;
    for (const QString &path : paths) {
        if (entries >= maximumEntries) {
            break;
        }
        if (path.isEmpty()) {
            continue;
        }
        m_menu->insertAction(m_separator, makeEntry(path, m_menu));
        ++entries;
        added = true;
    }
    if (added) {
        m_menu->actions().constFirst()->setShortcut(topEntryShortcut);
        m_menu->setEnabled(true);
    }
}

QStringList RecentMenuManager::save()
{
    QStringList paths;
    for (const QAction *const action : m_menu->actions()) {
        if (isEntry(action)) {
            paths.append(pathOf(action));
        }
    }
    return paths;
}

// A path already listed has its action moved to the top instead of getting a second entry. Only a
// new path can push old entries out.
void RecentMenuManager::addEntry(const QString &path)
{
    QAction *entry = nullptr;
    for (QAction *const action : m_menu->actions()) {
        // The shortcut sits on the first entry, so it is cleared before the loop can stop at a
        // match; two actions with the same shortcut would make it ambiguous.
        action->setShortcut(QKeySequence());
        if (isEntry(action) && pathOf(action) == path) {
            // removeAction() only detaches the action, which is inserted again below.
            m_menu->removeAction(action);
            entry = action;
            break;
        }
    }
    if (!entry) {
        const QList<QAction *> actions = m_menu->actions();
        // Starts at index 9 to leave room for the new entry. With ten entries, the actions are
        // entries 0 to 9, separator and clear action; entry 9 goes, and the new one brings the
        // count back to ten. With nine entries, index 9 is the separator and nothing is removed.
        for (qsizetype i = maximumEntries - 1; i < actions.size(); ++i) {
            QAction *const oldest = actions.at(i);
            if (oldest != m_separator && oldest != m_clearAction) {
                // This may run from the oldest entry's own triggered signal (its file opened under
                // another name): out of the menu now, deleted once the signal is done.
                m_menu->removeAction(oldest);
                oldest->deleteLater();
            }
        }
        entry = makeEntry(path, this);
    }
    entry->setShortcut(topEntryShortcut);
    m_menu->setEnabled(true);
    m_menu->insertAction(m_menu->actions().value(0), entry);
}

void RecentMenuManager::clearEntries()
{
    const QList<QAction *> actions = m_menu->actions();
    for (QAction *const action : actions) {
        if (action != m_separator && action != m_clearAction) {
            // Deleting at once suits a call from the clear action, since that action is the one
            // still emitting and it is kept. Destroying an action also takes it out of the menu.
            delete action;
        }
    }
    m_menu->setEnabled(false);
}

void RecentMenuManager::handleActionTriggered()
{
    // sender() is null unless a signal led here, so a direct call does nothing.
    auto *const action = qobject_cast<QAction *>(sender());
    if (!action) {
        return;
    }
    const QString path = pathOf(action);
    if (path.isEmpty()) {
        return;
    }
    if (QFile::exists(path)) {
        emit fileSelected(path);
        return;
    }
    QMessageBox box(QMessageBox::Warning, tr("Recently opened files - ") + QCoreApplication::applicationName(),
                    tr("The selected file can't be found anymore. Do you want to delete the obsolete entry from the "
                       "list?"));
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *const keep = box.addButton(tr("keep entry"), QMessageBox::NoRole);
    QPushButton *const remove = box.addButton(tr("delete entry"), QMessageBox::YesRole);
    box.setDefaultButton(keep);
    box.exec();
    // Closing the box without choosing also counts as keeping the entry.
    if (box.clickedButton() != remove) {
        return;
    }
    // Still inside the action's own triggered signal: out of the menu now, so the check below sees
    // the list without it, but deleted only once the signal is done with it.
    m_menu->removeAction(action);
    action->deleteLater();
    updateAfterRemoval();
}

void RecentMenuManager::updateAfterRemoval()
{
    // Entries stand before the separator, so the first action alone tells whether one is left. If
    // so, it inherits the shortcut of a removed top entry.
    const QList<QAction *> actions = m_menu->actions();
    if (actions.isEmpty() || actions.constFirst() == m_separator || actions.constFirst() == m_clearAction) {
        m_menu->setEnabled(false);
        return;
    }
    actions.constFirst()->setShortcut(topEntryShortcut);
    m_menu->setEnabled(true);
}

} // namespace Feldspar
