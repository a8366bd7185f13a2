#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPalette>

namespace Feldspar {

// The table behind the palette editor: one row per colour role, the role's name in column 0 and its
// brushes in the Active, Inactive and Disabled groups in columns 1 to 3.
class PaletteModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(QPalette::ColorRole colorRole READ colorRole)

public:
    // Item-data role under which the colour columns hold their QBrush.
    static constexpr int BrushRole = 33;
    // The roles the editor knows, WindowText to PlaceholderText.
    static constexpr int RoleCount = QPalette::PlaceholderText + 1;

    explicit PaletteModel(QObject *parent = nullptr);
    ~PaletteModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setPalette(const QPalette &palette, const QPalette &parentPalette);
    QPalette palette() const { return m_palette; }
    void setCompute(bool on) { m_compute = on; }
    QPalette::ColorGroup columnToGroup(int column) const;
    int groupToColumn(QPalette::ColorGroup group) const;

    // Only there to reach the keys of QPalette::ColorRole through the meta-object system.
    QPalette::ColorRole colorRole() const { return QPalette::NoRole; }

Q_SIGNALS:
    void paletteChanged(const QPalette &palette);

private:
    QPalette m_palette;
    QPalette m_parentPalette;
    QMap<QPalette::ColorRole, QString> m_roleNames;
    bool m_compute = true;
};

} // namespace Feldspar
