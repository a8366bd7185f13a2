/*
 * Accepts a row when the proxy's own filter does, and otherwise lets the row's category search its
 * pages.
 */
#include "widgets/optioncategoryfiltermodel.h"

#include "widgets/optioncategory.h"
#include "widgets/optioncategorymodel.h"

#include <QRegularExpression>

namespace Feldspar {

OptionCategoryFilterModel::OptionCategoryFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

void OptionCategoryFilterModel::setFilterText(const QString &text)
{
    // Stored first, because setting the filter can call filterAcceptsRow() at once, which reads
    // it.
    m_filterText = text;
    setFilterFixedString(text);
}

bool OptionCategoryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return true;
    }
    const auto *model = qobject_cast<const OptionCategoryModel *>(sourceModel());
    OptionCategory *category = model ? model->category(sourceRow) : nullptr;
    if (!category) {
        return false;
    }
    // Whoever set the pattern some other way gets the pattern searched.
    const QString pattern = filterRegularExpression().pattern();
    // For the text "a.b" the proxy holds "a\.b"; as that equals the escaped stored text, the pages
    // are searched for the plain "a.b".
    const bool fixed = pattern == QRegularExpression::escape(m_filterText);
    return category->matches(fixed ? m_filterText : pattern);
}

} // namespace Feldspar
