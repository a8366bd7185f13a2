#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

namespace Feldspar {

// Turns a menu into the list of recently opened files, newest first, followed by a separator and
// "&Clear list". Choosing an entry emits fileSelected, or offers to drop an entry whose file is gone.
class RecentMenuManager : public QObject
{
    Q_OBJECT

public:
    // The menu stays the caller's; its actions are replaced.
    RecentMenuManager(QMenu *menu, QObject *parent = nullptr);
    ~RecentMenuManager() override;

signals:
    void fileSelected(const QString &path);

public slots:
    // Appends entries for the paths, empty ones skipped, while the menu holds fewer than ten.
    void restore(const QStringList &paths);
    // The paths of all entries, newest first.
    QStringList save();
    // Puts the path at the top, keeping at most ten entries.
    void addEntry(const QString &path);
    void clearEntries();

private slots:
    void handleActionTriggered();

private:
    QAction *makeEntry(const QString &path, QObject *parent);
    void updateAfterRemoval();

    QMenu *m_menu;
    QAction *m_separator;
    QAction *m_clearAction;
};

} // namespace Feldspar
