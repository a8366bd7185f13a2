#include "gui/entryfiltermodel.h"

#include "gui/entrymodel.h"

namespace QtGui {

EntryFilterModel::EntryFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

EntryFilterModel::~EntryFilterModel() = default;

void EntryFilterModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    auto *const entryModel = qobject_cast<EntryModel *>(sourceModel);
    QSortFilterProxyModel::setSourceModel(sourceModel);
    m_entryModel = entryModel;
}

bool EntryFilterModel::isNode(const QModelIndex &index) const
{
    return m_entryModel && m_entryModel->isNode(mapToSource(index));
}

void EntryFilterModel::setInsertTypeToNode()
{
    if (m_entryModel) {
        m_entryModel->setInsertTypeToNode();
    }
}

void EntryFilterModel::setInsertTypeToAccount()
{
    if (m_entryModel) {
        m_entryModel->setInsertTypeToAccount();
    }
}

bool EntryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return true;
    }
    // Every child of a matching category is shown.
    if (sourceParent.isValid() &&
        QSortFilterProxyModel::filterAcceptsRow(sourceParent.row(), sourceModel()->parent(sourceParent))) {
        return true;
    }
    return hasAcceptedChildren(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool EntryFilterModel::hasAcceptedChildren(const QModelIndex &sourceIndex) const
{
    const auto rows = sourceModel()->rowCount(sourceIndex);
    for (auto row = 0; row < rows; ++row) {
        if (filterAcceptsRow(row, sourceIndex)) {
            return true;
        }
    }
    return false;
}

} // namespace QtGui
