#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

class QSettings;

namespace Feldspar {

// One entry of a checklist: what identifies it, what is shown, whether it is ticked.
struct ChecklistItem
{
    QVariant id;
    QString label;
    Qt::CheckState checkState = Qt::Unchecked;
};

// A list of checkable items that the user can tick and reorder by drag and drop; the order and the
// ticks go to and come from a settings array.
class ChecklistModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit ChecklistModel(QObject *parent = nullptr);
    ~ChecklistModel() override;

    const QList<ChecklistItem> &items() const { return m_items; }
    void setItems(const QList<ChecklistItem> &items);
    bool setChecked(int row, bool checked);
    void applyCheckedIds(const QVariantList &checkedIds);
    QVariantList checkedIds() const;
    void save(QSettings &settings, const QString &name) const;
    void restore(QSettings &settings, const QString &name);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;
    Qt::DropActions supportedDropActions() const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The label shown for an id; a derived model supplies it, the base knows none.
    virtual QString labelFor(const QVariant &id) const;

private:
    QList<ChecklistItem> m_items;
};

} // namespace Feldspar
