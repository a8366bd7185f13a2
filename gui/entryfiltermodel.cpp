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

void EntryFilterModel::setFilterRegularExpression(const QString &pattern)
{
    applyFilterExpression(pattern);
}

void EntryFilterModel::setFilterRegularExpression(const QRegularExpression &expression)
{
    applyFilterExpression(expression);
}

template <typename Expression>
void EntryFilterModel::applyFilterExpression(const Expression &expression)
{
    m_previousExpression = filterRegularExpression();
    m_keepingPreviousAnswers = true;
    QSortFilterProxyModel::setFilterRegularExpression(expression);
    m_keepingPreviousAnswers = false;
    if (filterRegularExpression() != m_previousExpression) {
        invalidate();
    }
    m_previousExpression = QRegularExpression();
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

bool EntryFilterModel::labelAccepted(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_keepingPreviousAnswers) {
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    }
    // The base's test, with the previous expression.
    if (m_previousExpression.pattern().isEmpty()) {
        return true;
    }
    const auto key = sourceModel()->index(sourceRow, filterKeyColumn(), sourceParent).data(filterRole()).toString();
    return key.contains(m_previousExpression);
}

bool EntryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (labelAccepted(sourceRow, sourceParent)) {
        return true;
    }
    // Every child of a matching category is shown.
    if (sourceParent.isValid() && labelAccepted(sourceParent.row(), sourceModel()->parent(sourceParent))) {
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
