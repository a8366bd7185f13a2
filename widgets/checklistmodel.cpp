/*
 * Holds an ordered list of items in m_items and serves it to Qt views as one flat level of rows.
 * The list is replaced as a whole under a model reset, edited cell by cell through setData(), or
 * changed by inserting and removing rows. A drag combines these: Qt inserts blank rows at the
 * target, fills them through setItemData() from what itemData() gave, then removes the source
 * rows. save() writes order and ticks; restore() applies them to the items already present, so
 * setItems() has to come first.
 */
#include "widgets/checklistmodel.h"

#include <QSettings>

#include <algorithm>

namespace Feldspar {

namespace {

constexpr const char *idKey = "id";
constexpr const char *selectedKey = "selected";

} // namespace

ChecklistModel::ChecklistModel(QObject *parent)
    : QAbstractListModel(parent)
{}

ChecklistModel::~ChecklistModel() = default;

QString ChecklistModel::labelFor(const QVariant &) const
{
    return QString();
}

void ChecklistModel::setItems(const QList<ChecklistItem> &items)
{
    beginResetModel();
    m_items = items;
    for (ChecklistItem &item : m_items) {
        // A label given by the caller wins; labelFor() fills in only the blank ones.
        if (item.label.isEmpty()) {
            item.label = labelFor(item.id);
        }
    }
    endResetModel();
}

bool ChecklistModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_items.size()) {
        return false;
    }
    m_items[row].checkState = checked ? Qt::Checked : Qt::Unchecked;
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    return true;
}

// Replaces the ticks as a whole: an item whose id is not in the list is unticked, and ids that
// match no item are ignored.
void ChecklistModel::applyCheckedIds(const QVariantList &checkedIds)
{
    for (ChecklistItem &item : m_items) {
        item.checkState = checkedIds.contains(item.id) ? Qt::Checked : Qt::Unchecked;
    }
    // With no rows the last row below would be -1, which gives no valid index to report.
    if (m_items.isEmpty()) {
        return;
    }
    emit dataChanged(index(0), index(static_cast<int>(m_items.size()) - 1), {Qt::CheckStateRole});
}

QVariantList ChecklistModel::checkedIds() const
{
    QVariantList ids;
    for (const ChecklistItem &item : m_items) {
        // setData() also accepts Qt::PartiallyChecked; such an item does not count as checked
        // here, nor in save().
        if (item.checkState == Qt::Checked) {
            ids.append(item.id);
        }
    }
    return ids;
}

int ChecklistModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows. Returning the size for a valid parent would make every
    // item look like a branch with children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ChecklistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return QVariant();
    }
    const ChecklistItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::CheckStateRole:
        return static_cast<int>(item.checkState);
    case IdRole:
        return item.id;
    case Qt::DisplayRole:
        return item.label;
    default:
        return QVariant();
    }
}

bool ChecklistModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_items.size()) {
        return false;
    }
    ChecklistItem &item = m_items[index.row()];
    QList<int> changedRoles{role};
    switch (role) {
    case Qt::CheckStateRole: {
        bool ok = false;
        const int state = value.toInt(&ok);
        // Anything beyond Qt's three states would not even fit the enumeration.
        if (!ok || state < Qt::Unchecked || state > Qt::Checked) {
            return false;
        }
        item.checkState = static_cast<Qt::CheckState>(state);
        break;
    }
    // A new id brings its own label along if labelFor() knows one; otherwise the old label stays.
    // The display role is then reported too, so that views redraw the text.
    case IdRole: {
        item.id = value;
        const QString label = labelFor(value);
        if (!label.isEmpty()) {
            item.label = label;
            changedRoles.append(Qt::DisplayRole);
        }
        break;
    }
    case Qt::DisplayRole:
        item.label = value.toString();
        break;
    // Qt::EditRole, the default role of this method, ends here as well: the text is changed only
    // through Qt::DisplayRole.
    default:
        return false;
    }
    emit dataChanged(index, index, changedRoles);
    return true;
}

// The base implementation gathers only roles below Qt::UserRole. IdRole lies above that, so
// without this override a dragged item would lose its id.
QMap<int, QVariant> ChecklistModel::itemData(const QModelIndex &index) const
{
    return {
        {Qt::DisplayRole, data(index, Qt::DisplayRole)},
        {Qt::CheckStateRole, data(index, Qt::CheckStateRole)},
        {IdRole, data(index, IdRole)},
    };
}

bool ChecklistModel::setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles)
{
    // The map runs in ascending role order: display (0), check state (10), id (257). The id
    // therefore comes last, and a label found by labelFor() replaces the transferred text.
    for (auto entry = roles.cbegin(); entry != roles.cend(); ++entry) {
        setData(index, entry.value(), entry.key());
    }
    return true;
}

Qt::DropActions ChecklistModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool ChecklistModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // row may equal the size, which appends. The range announced to views is inclusive: two rows
    // inserted at 3 are rows 3 to 4. The new items have a null id and no label until they are
    // filled.
    if (count <= 0 || row < 0 || row > m_items.size() || parent.isValid()) {
        return false;
    }
    beginInsertRows(QModelIndex(), row, row + count - 1);
    m_items.insert(row, count, ChecklistItem());
    endInsertRows();
    return true;
}

bool ChecklistModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (count <= 0 || row < 0 || row + count > m_items.size() || parent.isValid()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_items.remove(row, count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags ChecklistModel::flags(const QModelIndex &index) const
{
    if (index.isValid() && index.model() == this && index.row() < m_items.size()) {
        return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable;
    }
    // Only the root accepts drops, the items themselves do not. A dragged row thus lands between
    // rows and never overwrites the one under the cursor.
    return Qt::ItemIsDropEnabled;
}

// The array order is the row order. Labels are not stored, as restore() gets them from labelFor().
void ChecklistModel::save(QSettings &settings, const QString &name) const
{
    settings.beginWriteArray(name, static_cast<int>(m_items.size()));
    for (int i = 0; i < m_items.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QLatin1String(idKey), m_items.at(i).id);
        settings.setValue(QLatin1String(selectedKey), m_items.at(i).checkState == Qt::Checked);
    }
    settings.endArray();
}

void ChecklistModel::restore(QSettings &settings, const QString &name)
{
    beginResetModel();
    // The old list serves both to look up valid ids and to supply the items that the settings do
    // not mention.
    const QList<ChecklistItem> current = m_items;
    m_items.clear();
    QVariantList restored;
    const int count = settings.beginReadArray(name);
    // The count comes from the settings file; an absurd one must not reserve absurd memory.
    m_items.reserve(std::min<qsizetype>(count, current.size()));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QVariant id = settings.value(QLatin1String(idKey));
        // Stored ids that no current item has are dropped, so outdated settings cannot bring back
        // removed entries.
        const auto match =
            std::find_if(current.cbegin(), current.cend(), [&id](const ChecklistItem &item) { return item.id == id; });
        if (match == current.cend()) {
            continue;
        }
        const QVariant selected = settings.value(QLatin1String(selectedKey));
        if (id.isNull() || selected.isNull() || !selected.canConvert<bool>() || restored.contains(id)) {
            continue;
        }
        m_items.append(ChecklistItem{id, labelFor(id), selected.toBool() ? Qt::Checked : Qt::Unchecked});
        restored.append(id);
    }
    settings.endArray();
    // Items without a usable stored entry follow at the end, unchanged. With A, B, C present and C
    // ticked, X ticked, A unticked stored, the result is C ticked, A unticked, then B as it was.
    for (const ChecklistItem &item : current) {
        if (!restored.contains(item.id)) {
            m_items.append(item);
        }
    }
    endResetModel();
}

} // namespace Feldspar
