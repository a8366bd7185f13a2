/*
 * Holds the palette being edited and its parent palette as a table that a view reads through
 * data() and changes through setData(). An edit first updates the brushes and the resolve mask,
 * then emits paletteChanged with the complete palette, and last dataChanged for the rows
 * concerned. setPalette() replaces both palettes and emits dataChanged alone, so a listener that
 * pushes a palette in does not get it back. The row number is the numeric value of the colour role
 * throughout, and m_compute decides whether one edited brush also fills other groups.
 */
#include "widgets/palettemodel.h"

#include <QBrush>
#include <QMetaEnum>
#include <QMetaProperty>

namespace Feldspar {

namespace {

constexpr QPalette::ColorGroup editedGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// The one is widened to the mask's type before the shift. The result is the role's bit in the
// Active group: Dark, number 4, gives 16.
QPalette::ResolveMask roleBit(int role)
{
    return QPalette::ResolveMask(1) << role;
}

} // namespace

PaletteModel::PaletteModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    const QMetaObject *meta = metaObject();
    // The names come from the enumerator of the colorRole property, so the rows would lose their
    // names without that property.
    const QMetaEnum roles = meta->property(meta->indexOfProperty("colorRole")).enumerator();
    for (int role = 0; role < RoleCount; ++role) {
        m_roleNames.insert(static_cast<QPalette::ColorRole>(role), QString::fromLatin1(roles.valueToKey(role)));
    }
}

PaletteModel::~PaletteModel() = default;

int PaletteModel::rowCount(const QModelIndex &) const
{
    return static_cast<int>(m_roleNames.size());
}

int PaletteModel::columnCount(const QModelIndex &) const
{
    return 4;
}

QVariant PaletteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= RoleCount || index.column() < 0 || index.column() > 3) {
        return QVariant();
    }
    const auto colorRole = static_cast<QPalette::ColorRole>(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) {
            return m_roleNames.value(colorRole);
        }
        // The edit value of column 0 is whether the role is set, not its name.
        if (role == Qt::EditRole) {
            return (m_palette.resolveMask() & roleBit(index.row())) != 0;
        }
        return QVariant();
    }
    if (role == BrushRole) {
        return m_palette.brush(columnToGroup(index.column()), colorRole);
    }
    return QVariant();
}

bool PaletteModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid()) {
        return false;
    }
    const int row = index.row();
    const auto colorRole = static_cast<QPalette::ColorRole>(row);
    if (index.column() >= 1 && index.column() <= 3 && role == BrushRole) {
        const QBrush brush = qvariant_cast<QBrush>(value);
        m_palette.setBrush(columnToGroup(index.column()), colorRole, brush);
        QModelIndex first = this->index(row, 0);
        QModelIndex last = this->index(row, 3);
        if (m_compute) {
            m_palette.setBrush(QPalette::Inactive, colorRole, brush);
            switch (colorRole) {
            // Disabled is left alone here: its text roles are derived from Dark and its Base from
            // Window, and an edit of the role itself would overwrite that.
            case QPalette::WindowText:
            case QPalette::Text:
            case QPalette::ButtonText:
            case QPalette::Base:
            case QPalette::Highlight:
                break;
            case QPalette::Dark:
                m_palette.setBrush(QPalette::Disabled, QPalette::WindowText, brush);
                m_palette.setBrush(QPalette::Disabled, QPalette::Dark, brush);
                m_palette.setBrush(QPalette::Disabled, QPalette::Text, brush);
                m_palette.setBrush(QPalette::Disabled, QPalette::ButtonText, brush);
                // Rows 0, 4, 6 and 8 may have changed, so the whole table is reported.
                first = this->index(0, 0);
                last = this->index(RoleCount - 1, 3);
                break;
            case QPalette::Window:
                m_palette.setBrush(QPalette::Disabled, QPalette::Base, brush);
                m_palette.setBrush(QPalette::Disabled, QPalette::Window, brush);
                // Base is row 9 and Window is row 10, so the range from first to last covers
                // exactly the two rows.
                first = this->index(QPalette::Base, 0);
                break;
            default:
                m_palette.setBrush(QPalette::Disabled, colorRole, brush);
                break;
            }
        }
        // A role counts as set by its Active bit alone; a brush edited only in the Inactive or Disabled
        // column must still make it set, or the editor would put the parent's brushes back at once.
        m_palette.setResolveMask(m_palette.resolveMask() | roleBit(row));
        emit paletteChanged(m_palette);
        emit dataChanged(first, last);
        return true;
    }
    if (index.column() == 0 && role == Qt::EditRole) {
        // Taken before the brushes are put back, because setBrush() raises bits that must not
        // survive the clearing. Setting the role only adds its bit and leaves the brushes as they
        // are.
        QPalette::ResolveMask mask = m_palette.resolveMask();
        if (value.toBool()) {
            mask |= roleBit(row);
        } else {
            for (const QPalette::ColorGroup group : editedGroups) {
                m_palette.setBrush(group, colorRole, m_parentPalette.brush(group, colorRole));
            }
            mask &= ~roleBit(row);
        }
        m_palette.setResolveMask(mask);
        emit paletteChanged(m_palette);
        emit dataChanged(index, this->index(row, 3));
        return true;
    }
    return false;
}

QVariant PaletteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QVariant();
    }
    switch (section) {
    case 0:
        return tr("Color Role");
    case 1:
        return tr("Active");
    case 2:
        return tr("Inactive");
    case 3:
        return tr("Disabled");
    default:
        return QVariant();
    }
}

Qt::ItemFlags PaletteModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) {
        return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

void PaletteModel::setPalette(const QPalette &palette, const QPalette &parentPalette)
{
    m_parentPalette = parentPalette;
    m_palette = palette;
    // The number of rows and columns is fixed, so reporting changed data is enough and no model
    // reset is needed.
    emit dataChanged(index(0, 0), index(RoleCount - 1, 3));
}

// Anything but 1 and 2 becomes Disabled, so callers have to rule out column 0 first, as data() and
// setData() do.
QPalette::ColorGroup PaletteModel::columnToGroup(int column) const
{
    switch (column) {
    case 1:
        return QPalette::Active;
    case 2:
        return QPalette::Inactive;
    default:
        return QPalette::Disabled;
    }
}

int PaletteModel::groupToColumn(QPalette::ColorGroup group) const
{
    switch (group) {
    case QPalette::Active:
        return 1;
    case QPalette::Inactive:
        return 2;
    default:
        return 3;
    }
}

} // namespace Feldspar
