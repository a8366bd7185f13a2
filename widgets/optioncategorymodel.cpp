/*
 * Presents categories as the rows of a flat list and owns them as child objects. adopt() takes
 * each one over and connects its name and icon signals, so a change in a category comes back as
 * dataChanged for its row, with only the role concerned. setCategories() swaps the list inside a
 * model reset and keeps the categories found in both lists.
 */
#include "widgets/optioncategorymodel.h"

#include "widgets/optioncategory.h"

#include <QApplication>
#include <QStyle>

namespace Feldspar {

OptionCategoryModel::OptionCategoryModel(QObject *parent)
    : QAbstractListModel(parent)
{}

OptionCategoryModel::OptionCategoryModel(const QList<OptionCategory *> &categories, QObject *parent)
    : QAbstractListModel(parent)
    , m_categories(categories)
{
    // Connected here as well: a renamed category must not keep its old name in the list.
    for (OptionCategory *category : std::as_const(m_categories)) {
        adopt(category);
    }
}

OptionCategoryModel::~OptionCategoryModel() = default;

// Parenting is what gives the model ownership: QObject deletes its children, so the model's
// destructor has nothing to add. A kept category is adopted again by setCategories(); without the
// unique connections, each of its changes would then be announced twice.
void OptionCategoryModel::adopt(OptionCategory *category)
{
    category->setParent(this);
    connect(category, &OptionCategory::displayNameChanged, this, &OptionCategoryModel::categoryChangedName,
            Qt::UniqueConnection);
    connect(category, &OptionCategory::iconChanged, this, &OptionCategoryModel::categoryChangedIcon,
            Qt::UniqueConnection);
}

void OptionCategoryModel::setCategories(const QList<OptionCategory *> &categories)
{
    // The reset begins before the deletions, because m_categories holds pointers to deleted
    // objects until it is replaced.
    beginResetModel();
    for (OptionCategory *category : std::as_const(m_categories)) {
        // A category in both lists must survive, since the new list still points to it.
        if (!categories.contains(category)) {
            delete category;
        }
    }
    m_categories = categories;
    for (OptionCategory *category : std::as_const(m_categories)) {
        adopt(category);
    }
    endResetModel();
}

OptionCategory *OptionCategoryModel::category(int row) const
{
    // A row outside the list gives nullptr, so callers have to check the result.
    return row >= 0 && row < m_categories.size() ? m_categories.at(row) : nullptr;
}

int OptionCategoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_categories.size());
}

QVariant OptionCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size()) {
        return QVariant();
    }
    const OptionCategory *category = m_categories.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return category->displayName();
    case Qt::DecorationRole:
        if (!category->icon().isNull()) {
            const int size = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
            return category->icon().pixmap(QSize(size, size), QIcon::Normal, QIcon::Off);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

// A sender that is not a category, or a null one, changes nothing. The search goes on after a hit,
// so a category listed twice has both its rows refreshed.
void OptionCategoryModel::emitRowChanged(QObject *sender, int role)
{
    auto *category = qobject_cast<OptionCategory *>(sender);
    if (!category) {
        return;
    }
    for (int row = 0; row < m_categories.size(); ++row) {
        if (m_categories.at(row) == category) {
            emit dataChanged(index(row), index(row), {role});
        }
    }
}

void OptionCategoryModel::categoryChangedName()
{
    emitRowChanged(sender(), Qt::DisplayRole);
}

void OptionCategoryModel::categoryChangedIcon()
{
    emitRowChanged(sender(), Qt::DecorationRole);
}

} // namespace Feldspar
