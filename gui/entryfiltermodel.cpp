#include "gui/entryfiltermodel.h"

#include "gui/entrymodel.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/entry.h"
#include "storefile/tree/nodeentry.h"

#include <utility>

namespace QtGui {

namespace {

// Connects every signal by which a model announces a change of its rows or columns.
template <typename Slot>
std::vector<QMetaObject::Connection> connectStructureChanges(QAbstractItemModel *model, QObject *context, Slot slot)
{
    return {
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, context, slot),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, context, slot),
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsAboutToBeInserted, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsInserted, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsAboutToBeMoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::columnsMoved, context, slot),
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, context, slot),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, context, slot),
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, context, slot),
        QObject::connect(model, &QAbstractItemModel::modelReset, context, slot),
    };
}

} // namespace

EntryFilterModel::EntryFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Connected before any view can connect, so a view that asks for flags while it handles a change
    // never gets an answer from before it.
    connectStructureChanges(this, this, [this] { forgetFlags(); });
    connect(this, &QAbstractItemModel::dataChanged, this, [this] { forgetFlags(); });
}

EntryFilterModel::~EntryFilterModel() = default;

void EntryFilterModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    for (const auto &connection : m_sourceConnections) {
        disconnect(connection);
    }
    m_sourceConnections.clear();
    forgetKept();
    if (sourceModel) {
        // Connected before the base connects its own handlers, so what a change makes stale is gone
        // before the base tests any row again.
        m_sourceConnections = connectStructureChanges(sourceModel, this, [this] { forgetKept(); });
        m_sourceConnections.push_back(connect(sourceModel, &QAbstractItemModel::dataChanged, this,
                                              [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                                                  forgetAnswers(topLeft, bottomRight);
                                                  forgetFlags();
                                                  m_rowsFollowAnswers = false;
                                              }));
        // The base takes a move as a layout change, but when the filter hides both categories it
        // changes nothing, not even the mappings it keeps of categories below them (for the tree
        // view's persistent indexes): their keys still hold the rows from before the move. The next
        // expression then tested rows through those stale keys and mapped without end. Mapped anew.
        m_sourceConnections.push_back(
            connect(sourceModel, &QAbstractItemModel::rowsAboutToBeMoved, this,
                    [this](const QModelIndex &source, int, int, const QModelIndex &destination) {
                        m_movingBetweenHidden = isHiddenCategory(source) && isHiddenCategory(destination);
                    }));
    }
    auto *const entryModel = qobject_cast<EntryModel *>(sourceModel);
    QSortFilterProxyModel::setSourceModel(sourceModel);
    m_entryModel = entryModel;
    if (sourceModel) {
        // After the base's own handler, which left everything as it was.
        m_sourceConnections.push_back(connect(sourceModel, &QAbstractItemModel::rowsMoved, this, [this] {
            if (std::exchange(m_movingBetweenHidden, false)) {
                invalidate();
            }
        }));
    }
    if (m_entryModel) {
        // The base lets go of a destroyed source as well.
        m_sourceConnections.push_back(connect(m_entryModel, &QObject::destroyed, this, [this] {
            m_entryModel = nullptr;
            m_answers.reset();
            forgetFlags();
            forgetChildFlags();
        }));
    }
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
    if (m_answers && m_answers->expression() != previous) {
        m_answers.reset();
    }
    m_keepingPreviousAnswers = true;
    QSortFilterProxyModel::setFilterRegularExpression(expression);
    m_keepingPreviousAnswers = false;
    if (filterRegularExpression() != previous) {
        m_answers.reset();
        invalidate();
        m_rowsFollowAnswers = true;
    }
}

bool EntryFilterModel::isHiddenCategory(const QModelIndex &sourceIndex) const
{
    return sourceIndex.isValid() && !mapFromSource(sourceIndex).isValid();
}

bool EntryFilterModel::isAccount(const QModelIndex &index) const
{
    if (!index.isValid() || !m_entryModel) {
        return false;
    }
    const auto *const entry = m_entryModel->entry(mapToSource(index));
    return Io::asAccount(entry) != nullptr;
}

int EntryFilterModel::rowCount(const QModelIndex &parent) const
{
    return isAccount(parent) ? 0 : QSortFilterProxyModel::rowCount(parent);
}

Qt::ItemFlags EntryFilterModel::flags(const QModelIndex &index) const
{
    auto *const source = sourceModel();
    if (!source || !index.isValid() || index.model() != this) {
        return QSortFilterProxyModel::flags(index);
    }
    if (!m_entryModel) {
        return source->flags(mapToSource(index));
    }
    // The tree view asks two or three times in a row about each row it lays out, and about every
    // row each time it lays them out. The entry model's flags follow from the entry alone, so they
    // are kept: the last answer until the rows change, and those of a category's children until the
    // source's rows change.
    if (index == m_lastFlagsIndex) {
        return m_lastFlags;
    }
    const auto sourceIndex = mapToSource(index);
    m_lastFlags = keptFlags(index, sourceIndex);
    m_lastFlagsIndex = index;
    return m_lastFlags;
}

Qt::ItemFlags EntryFilterModel::keptFlags(const QModelIndex &index, const QModelIndex &sourceIndex) const
{
    if (sourceIndex.isValid() && sourceIndex.column() == 0) {
        // The rows of one mapping (the internal pointer of their indexes) are the children of one
        // category; finding it through the parent leaves the row's own entry unread.
        if (index.internalPointer() != m_lastMapping) {
            m_lastMappingParent = Io::asNode(m_entryModel->entry(mapToSource(index.parent())));
            m_lastMapping = index.internalPointer();
        }
        if (m_lastMappingParent) {
            const auto &flags = childFlags(*m_lastMappingParent);
            const auto row = static_cast<std::size_t>(sourceIndex.row());
            if (row < flags.size()) {
                return flags[row];
            }
        }
    }
    return entryFlags(sourceIndex);
}

const std::vector<Qt::ItemFlags> &EntryFilterModel::childFlags(Io::NodeEntry &node) const
{
    if (&node != m_lastChildFlagsNode) {
        auto known = m_childFlags.find(&node);
        if (known == m_childFlags.end()) {
            std::vector<Qt::ItemFlags> flags;
            flags.reserve(node.children().size());
            const auto parent = m_entryModel->index(&node);
            for (auto row = 0, rows = static_cast<int>(node.children().size()); row < rows; ++row) {
                flags.push_back(entryFlags(m_entryModel->index(row, 0, parent)));
            }
            known = m_childFlags.emplace(&node, std::move(flags)).first;
        }
        m_lastChildFlagsNode = &node;
        m_lastChildFlags = &known->second;
    }
    return *m_lastChildFlags;
}

Qt::ItemFlags EntryFilterModel::entryFlags(const QModelIndex &sourceIndex) const
{
    auto flags = m_entryModel->flags(sourceIndex);
    const auto *const entry = m_entryModel->entry(sourceIndex);
    if (Io::asAccount(entry)) {
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

void EntryFilterModel::forgetChildFlags()
{
    m_childFlags.clear();
    m_lastChildFlagsNode = nullptr;
    m_lastChildFlags = nullptr;
}

void EntryFilterModel::forgetFlags() const
{
    m_lastFlagsIndex = QModelIndex();
    m_lastMapping = nullptr;
}

bool EntryFilterModel::passesFilter(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel()) {
        return false;
    }
    for (auto index = sourceIndex; index.isValid(); index = index.parent()) {
        if (!filterAcceptsRow(index.row(), index.parent())) {
            return false;
        }
    }
    return true;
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
    // The base tests rows as it builds or changes a mapping, after which a row may be another one.
    forgetFlags();
    if (m_keepingPreviousAnswers) {
        if (m_previousAcceptedAll) {
            return true;
        }
        // The previous expression's answers from the labels, while the rows shown are still theirs:
        // looking the row up in the mapping would read every entry.
        if (m_rowsFollowAnswers) {
            if (const auto answer = previousAnswerFromLabels(sourceRow, sourceParent)) {
                return *answer;
            }
        }
        // Whether the row is shown now; the base only asks about rows of categories it has mapped,
        // so this looks up and maps nothing new.
        return mapFromSource(sourceModel()->index(sourceRow, 0, sourceParent)).isValid();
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
    if (!m_entryModel || filterKeyColumn() != 0 || (filterRole() != Qt::DisplayRole && filterRole() != Qt::EditRole)) {
        m_answers.reset();
        return std::nullopt;
    }
    const auto expression = filterRegularExpression();
    // Answers are kept for non-empty expressions only.
    if (!m_answers || m_answers->expression() != expression) {
        if (expression.pattern().isEmpty()) {
            m_answers.reset();
            return true;
        }
        m_answers.emplace(expression);
    }
    return storedAnswer(sourceRow, sourceParent);
}

std::optional<bool> EntryFilterModel::previousAnswerFromLabels(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_answers || !m_entryModel) {
        return std::nullopt;
    }
    return storedAnswer(sourceRow, sourceParent);
}

std::optional<bool> EntryFilterModel::storedAnswer(int sourceRow, const QModelIndex &sourceParent) const
{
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

void EntryFilterModel::forgetKept()
{
    forgetAllAnswers();
    forgetFlags();
    forgetChildFlags();
    m_rowsFollowAnswers = false;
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
