#pragma once

#include "widgets/optionpage.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

namespace Feldspar {

// A named group of option pages; the category owns its pages.
class OptionCategory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QIcon icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QList<OptionPage *> pages READ pages WRITE setPages NOTIFY pagesChanged)

public:
    explicit OptionCategory(QObject *parent = nullptr);
    ~OptionCategory() override;

    const QString &displayName() const { return m_displayName; }
    void setDisplayName(const QString &displayName);
    const QIcon &icon() const { return m_icon; }
    void setIcon(const QIcon &icon);
    const QList<OptionPage *> &pages() const { return m_pages; }
    // Deletes the current pages and takes ownership of the new ones.
    void setPages(const QList<OptionPage *> &pages);

    // Applies the shown pages in order, stopping at the first that fails.
    bool applyPages();
    void resetPages();
    // Whether one of the pages matches; a category without pages matches nothing.
    bool matches(const QString &searchText);

    // The tab that was current when the settings dialog last left this category.
    int currentIndex = 0;

Q_SIGNALS:
    void displayNameChanged(const QString &displayName);
    void iconChanged(const QIcon &icon);
    void pagesChanged(const QList<OptionPage *> &pages);

private:
    QString m_displayName;
    QIcon m_icon;
    QList<OptionPage *> m_pages;
};

} // namespace Feldspar
