/*
 * Carries apply, reset and search through a category's pages, leaving pages not yet shown out of
 * apply and reset but not out of the search.
 */
#include "widgets/optioncategory.h"

namespace Feldspar {

OptionCategory::OptionCategory(QObject *parent)
    : QObject(parent)
{}

OptionCategory::~OptionCategory()
{
    qDeleteAll(m_pages);
}

void OptionCategory::setDisplayName(const QString &displayName)
{
    m_displayName = displayName;
    emit displayNameChanged(m_displayName);
}

void OptionCategory::setIcon(const QIcon &icon)
{
    m_icon = icon;
    emit iconChanged(m_icon);
}

void OptionCategory::setPages(const QList<OptionPage *> &pages)
{
    // Until the list is replaced below, it holds pointers to deleted pages, so the signal goes out
    // only afterwards.
    for (OptionPage *page : std::as_const(m_pages)) {
        // A page handed back in the new list stays alive.
        if (!pages.contains(page)) {
            delete page;
        }
    }
    m_pages = pages;
    emit pagesChanged(m_pages);
}

// Pages applied before the failing one stay applied; nothing is rolled back.
bool OptionCategory::applyPages()
{
    for (OptionPage *page : std::as_const(m_pages)) {
        if (page->hasBeenShown() && !page->apply()) {
            return false;
        }
    }
    return true;
}

void OptionCategory::resetPages()
{
    for (OptionPage *page : std::as_const(m_pages)) {
        if (page->hasBeenShown()) {
            page->reset();
        }
    }
}

bool OptionCategory::matches(const QString &searchText)
{
    for (OptionPage *page : std::as_const(m_pages)) {
        // Searching a page may create its widget, so stopping at the first match spares the
        // remaining pages that work.
        if (page->matches(searchText)) {
            return true;
        }
    }
    return false;
}

} // namespace Feldspar
