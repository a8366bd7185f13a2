#pragma once

#include <QSortFilterProxyModel>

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
    // The source when it is an entry model, else null.
    EntryModel *entryModel() const { return m_entryModel; }

    Q_INVOKABLE bool isNode(const QModelIndex &index) const;
    Q_INVOKABLE void setInsertTypeToNode();
    Q_INVOKABLE void setInsertTypeToAccount();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    bool hasAcceptedChildren(const QModelIndex &sourceIndex) const;

    EntryModel *m_entryModel = nullptr;
};

} // namespace QtGui
