#pragma once

#include "gui/stacksupport.h"

#include "storefile/tree/entry.h"
#include "storefile/tree/nodeentry.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class QUndoStack;

namespace QtGui {

// Item-data roles of the entry model beyond Qt's own.
enum EntryModelRole : int
{
    // The entry's record with everything below it, as Io::Entry::serialize writes it.
    SerializedRole = Qt::UserRole + 1,
    // A category's expanded-by-default flag; false for an account.
    DefaultExpandedRole,
};

// The store's entry tree as a one-column item model: the root category is the only top-level row.
// The model points into the tree without owning it; whoever deletes the tree unbinds the model first
// (reset or a null root). With an undo stack every edit becomes a command on it.
class EntryModel : public QAbstractItemModel, public StackSupport
{
    Q_OBJECT
    Q_PROPERTY(Io::NodeEntry *rootEntry READ rootEntry WRITE setRootEntry)
    Q_PROPERTY(Io::EntryType insertType READ insertType WRITE setInsertType)

public:
    // Detached entries handed out by takeEntries and taken over by insertEntries.
    using EntryList = std::vector<std::unique_ptr<Io::Entry>>;

    EntryModel(QUndoStack *undoStack, QObject *parent);
    explicit EntryModel(QObject *parent = nullptr);
    ~EntryModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    // The index of an attached entry, or of the root for an entry without a parent.
    QModelIndex index(Io::Entry *entry) const;
    QModelIndex parent(const QModelIndex &index) const override;
    Q_INVOKABLE int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    Q_INVOKABLE int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Q_INVOKABLE bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Q_INVOKABLE bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    Io::NodeEntry *rootEntry() const { return m_rootEntry; }
    void setRootEntry(Io::NodeEntry *rootEntry);
    Io::EntryType insertType() const { return m_insertType; }
    void setInsertType(Io::EntryType insertType) { m_insertType = insertType; }

    Q_INVOKABLE Io::Entry *entry(const QModelIndex &index) const;
    Q_INVOKABLE bool isNode(const QModelIndex &index) const;

    // Detaches the children in rows [row, row + count) (count lowered to the rows there are) without
    // deleting them; the caller owns them. Empty for an invalid parent, an account, count < 1 or a
    // row that is not one of the category's rows. Never pushes a command.
    EntryList takeEntries(int row, int count, const QModelIndex &parent = QModelIndex());
    // Attaches detached entries from `row` on (appended for a row out of range), making their labels
    // unique; on success `entries` is left empty and the tree owns them. An empty list succeeds for
    // any parent. Never pushes a command.
    bool insertEntries(int row, const QModelIndex &parent, EntryList &entries);

public Q_SLOTS:
    void reset();

public:
    Q_INVOKABLE void setInsertTypeToNode() { m_insertType = Io::EntryType::Node; }
    Q_INVOKABLE void setInsertTypeToAccount() { m_insertType = Io::EntryType::Account; }

private:
    bool setDataDirectly(const QModelIndex &index, const QVariant &value, int role);
    bool replaceEntry(const QModelIndex &index, const QVariant &value);
    bool insertRowsDirectly(int row, int count, const QModelIndex &parent);
    bool removeRowsDirectly(int row, int count, const QModelIndex &parent);
    bool moveRowsDirectly(const QModelIndex &sourceParent, int sourceRow, int count,
                          const QModelIndex &destinationParent, int destinationChild);
    Io::NodeEntry *nodeAt(const QModelIndex &index) const;

    Io::NodeEntry *m_rootEntry = nullptr;
    Io::EntryType m_insertType = Io::EntryType::Node;
};

} // namespace QtGui
