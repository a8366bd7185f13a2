#include "gui/entryfiltermodel.h"

#include "gui/entrymodel.h"

#include "storefile/entry.h"

#include <utility>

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
    const auto previous = filterRegularExpression();
    m_previousAcceptedAll = previous.pattern().isEmpty();
    m_keepingPreviousAnswers = true;
    QSortFilterProxyModel::setFilterRegularExpression(expression);
    m_keepingPreviousAnswers = false;
    if (filterRegularExpression() != previous) {
        invalidate();
    }
}

bool EntryFilterModel::isAccount(const QModelIndex &index) const
{
    if (!index.isValid() || !m_entryModel) {
        return false;
    }
    const auto *const entry = m_entryModel->entry(mapToSource(index));
    return entry && entry->type() == Io::EntryType::Account;
}

int EntryFilterModel::rowCount(const QModelIndex &parent) const
{
    return isAccount(parent) ? 0 : QSortFilterProxyModel::rowCount(parent);
}

Qt::ItemFlags EntryFilterModel::flags(const QModelIndex &index) const
{
    auto *const source = sourceModel();
    if (!source || !index.isValid()) {
        return QSortFilterProxyModel::flags(index);
    }
    // The base's answer, with the row mapped to the source once for both questions: the tree view
    // asks two or three times for each of its rows whenever it lays them out.
    const auto sourceIndex = mapToSource(index);
    const auto flags = source->flags(sourceIndex);
    const auto *const entry = m_entryModel ? m_entryModel->entry(sourceIndex) : nullptr;
    return entry && entry->type() == Io::EntryType::Account ? flags | Qt::ItemNeverHasChildren : flags;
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
    if (m_keepingPreviousAnswers) {
        // The previous answer is whether the row is shown now; the base only asks about rows of
        // categories it has mapped, so this looks up and maps nothing new.
        return m_previousAcceptedAll || mapFromSource(sourceModel()->index(sourceRow, 0, sourceParent)).isValid();
    }
    if (QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent)) {
        return true;
    }
    // Every child of a matching category is shown.
    if (sourceParent.isValid() && parentAccepted(sourceParent)) {
        return true;
    }
    return hasAcceptedChildren(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool EntryFilterModel::parentAccepted(const QModelIndex &sourceParent) const
{
    const auto *const parent = m_entryModel ? m_entryModel->entry(sourceParent) : nullptr;
    if (!parent || filterKeyColumn() != 0 || filterRole() != Qt::DisplayRole) {
        return QSortFilterProxyModel::filterAcceptsRow(sourceParent.row(), sourceModel()->parent(sourceParent));
    }
    // The base tests the rows of one category one after another, and each row asks about the same
    // category again. The answer depends on nothing but the label and the expression, so it is
    // kept for the last label tested and used while both are the same.
    auto expression = filterRegularExpression();
    if (m_parentTest.valid && m_parentTest.label == parent->label() && m_parentTest.expression == expression) {
        return m_parentTest.accepted;
    }
    m_parentTest.accepted =
        QSortFilterProxyModel::filterAcceptsRow(sourceParent.row(), sourceModel()->parent(sourceParent));
    m_parentTest.label = parent->label();
    m_parentTest.expression = std::move(expression);
    m_parentTest.valid = true;
    return m_parentTest.accepted;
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
