#pragma once

#include "gui/entryfilteranswers.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include <optional>
#include <unordered_map>
#include <vector>

namespace QtGui {

class EntryModel;

// The account filter between the entry model and the tree view: shows every entry whose label
// matches, every entry whose parent category matches, and every category that leads to a match.
class EntryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EntryFilterModel(QObject *parent = nullptr);
    ~EntryFilterModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    // An account has no rows; answered without the base, which would keep a mapping for each account
    // it was asked about (the window asks about every one when it expands the tree).
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The entry model's flags, and for an account Qt::ItemNeverHasChildren: without it the tree view's
    // expandAll keeps every account as an expanded persistent index, which every later change of the
    // tree or the filter then has to move.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The source when it is an entry model, else null.
    EntryModel *entryModel() const { return m_entryModel; }

    // The base's setters, applied as one layout change instead of a rows signal for every run of rows
    // that comes or goes: each such signal moves every persistent index (the tree view keeps one per
    // expanded category), which made typing into the filter quadratic in the size of the store.
    void setFilterRegularExpression(const QString &pattern);
    void setFilterRegularExpression(const QRegularExpression &expression);

    // Whether the source row passes the filter as it stands, and every category above it too: whether
    // the row is shown once the rows are mapped anew (as on a new expression). The main window asks
    // while a new expression's layout change is about to happen, before the rows are mapped.
    bool passesFilter(const QModelIndex &sourceIndex) const;

    Q_INVOKABLE bool isNode(const QModelIndex &index) const;
    Q_INVOKABLE void setInsertTypeToNode();
    Q_INVOKABLE void setInsertTypeToAccount();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool hasAcceptedChildren(const QModelIndex &sourceIndex) const;
    // A category of the source that the filter does not show.
    bool isHiddenCategory(const QModelIndex &sourceIndex) const;
    bool isAccount(const QModelIndex &index) const;
    // The answer from the entries' labels, or nothing where the base's own test has to give it.
    std::optional<bool> answerFromLabels(int sourceRow, const QModelIndex &sourceParent) const;
    // The same from the answers kept for the expression before the current one.
    std::optional<bool> previousAnswerFromLabels(int sourceRow, const QModelIndex &sourceParent) const;
    std::optional<bool> storedAnswer(int sourceRow, const QModelIndex &sourceParent) const;
    void forgetAnswers(const QModelIndex &sourceTopLeft, const QModelIndex &sourceBottomRight);
    void forgetAllAnswers();
    // Everything kept from the source: after its rows or columns changed, or another source.
    void forgetKept();
    void forgetFlags() const;
    Qt::ItemFlags keptFlags(const QModelIndex &index, const QModelIndex &sourceIndex) const;
    const std::vector<Qt::ItemFlags> &childFlags(Io::NodeEntry &node) const;
    // The entry model's flags, with Qt::ItemNeverHasChildren for an account.
    Qt::ItemFlags entryFlags(const QModelIndex &sourceIndex) const;
    void forgetChildFlags();
    template <typename Expression>
    void applyFilterExpression(const Expression &expression);

    // While the base takes a new expression, the rows keep the answers of the previous one, so the
    // base finds nothing to insert or remove; the layout change afterwards maps everything anew.
    bool m_keepingPreviousAnswers = false;
    // An empty expression accepts every row.
    bool m_previousAcceptedAll = false;
    // Whether the rows shown are those the kept answers give: true from the layout change that
    // applies a new expression until the source changes (the base then tests only the rows that
    // changed, so a category whose only match went away stays).
    bool m_rowsFollowAnswers = false;
    // Whether the source is moving rows from one hidden category to another (the base leaves its
    // mappings alone then).
    bool m_movingBetweenHidden = false;

    EntryModel *m_entryModel = nullptr;

    // The answers for the current expression (while a new one is taken, for the previous one),
    // worked out from the entries' labels when the source is the entry model and the filter reads
    // its display text; forgotten as the tree changes.
    mutable std::optional<EntryFilterAnswers> m_answers;
    std::vector<QMetaObject::Connection> m_sourceConnections;
    // The proxy index that flags answered last, and the answer.
    mutable QModelIndex m_lastFlagsIndex;
    mutable Qt::ItemFlags m_lastFlags;
    // The mapping whose rows flags answered last, and the category they are the children of.
    mutable const void *m_lastMapping = nullptr;
    mutable Io::NodeEntry *m_lastMappingParent = nullptr;
    // The flags of the children of the categories asked about, by row.
    mutable std::unordered_map<const Io::NodeEntry *, std::vector<Qt::ItemFlags>> m_childFlags;
    mutable const Io::NodeEntry *m_lastChildFlagsNode = nullptr;
    mutable const std::vector<Qt::ItemFlags> *m_lastChildFlags = nullptr;
};

} // namespace QtGui
