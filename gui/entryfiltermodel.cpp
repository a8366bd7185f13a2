#include "gui/entryfiltermodel.h"

#include "gui/entrymodel.h"

#include "storefile/entry.h"
#include "storefile/nodeentry.h"

namespace QtGui {

EntryFilterModel::EntryFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{}

EntryFilterModel::~EntryFilterModel() = default;

void EntryFilterModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    for (const auto &connection : m_sourceConnections) {
        disconnect(connection);
    }
    m_sourceConnections.clear();
    forgetAllAnswers();
    if (sourceModel) {
        // Connected before the base connects its own handlers, so what a change makes stale is gone
        // before the base tests any row again.
        const auto forgetAll = [this] { forgetAllAnswers(); };
        m_sourceConnections = {
            connect(sourceModel, &QAbstractItemModel::dataChanged, this, &EntryFilterModel::forgetAnswers),
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeMoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::rowsMoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsAboutToBeInserted, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsInserted, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsAboutToBeRemoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsRemoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsAboutToBeMoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::columnsMoved, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::layoutChanged, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset, this, forgetAll),
            connect(sourceModel, &QAbstractItemModel::modelReset, this, forgetAll),
        };
    }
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
        m_answers.reset();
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
    if (const auto answer = answerFromLabels(sourceRow, sourceParent)) {
        return *answer;
    }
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

std::optional<bool> EntryFilterModel::answerFromLabels(int sourceRow, const QModelIndex &sourceParent) const
{
    // The base matches the text that the source model gives for the filter's column and role; the
    // entry model's display and edit text of column 0 is the label, so the labels themselves give
    // the same answers, worked out once per category instead of through the model row by row.
    if (!m_entryModel || sourceModel() != m_entryModel || filterKeyColumn() != 0 ||
        (filterRole() != Qt::DisplayRole && filterRole() != Qt::EditRole)) {
        return std::nullopt;
    }
    const auto expression = filterRegularExpression();
    if (expression.pattern().isEmpty()) {
        return true;
    }
    if (!m_answers || m_answers->expression() != expression) {
        m_answers.emplace(expression);
    }
    if (!sourceParent.isValid()) {
        const auto *const root = m_entryModel->rootEntry();
        if (sourceRow != 0 || !root) {
            return std::nullopt;
        }
        return m_answers->isRootShown(*root);
    }
    const auto *const parent = Io::asNode(m_entryModel->entry(sourceParent));
    if (!parent || sourceRow < 0 || static_cast<std::size_t>(sourceRow) >= parent->children().size()) {
        return std::nullopt;
    }
    return m_answers->isChildShown(*parent, static_cast<std::size_t>(sourceRow));
}

void EntryFilterModel::forgetAnswers(const QModelIndex &sourceTopLeft, const QModelIndex &sourceBottomRight)
{
    if (!m_answers) {
        return;
    }
    if (!m_entryModel || sourceTopLeft.model() != m_entryModel ||
        sourceBottomRight.parent() != sourceTopLeft.parent()) {
        m_answers->forgetAll();
        return;
    }
    // Labels of these rows of one category may have changed.
    const auto parent = sourceTopLeft.parent();
    for (auto row = sourceTopLeft.row(); row <= sourceBottomRight.row(); ++row) {
        if (const auto *const entry = m_entryModel->entry(m_entryModel->index(row, 0, parent))) {
            m_answers->forget(*entry);
        }
    }
}

void EntryFilterModel::forgetAllAnswers()
{
    if (m_answers) {
        m_answers->forgetAll();
    }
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
