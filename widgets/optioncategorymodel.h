#pragma once

#include <QAbstractListModel>
#include <QList>

namespace Feldspar {

class OptionCategory;

// The categories of the settings dialog as a list with name and icon; the model owns them.
class OptionCategoryModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(QList<OptionCategory *> categories READ categories WRITE setCategories)

public:
    explicit OptionCategoryModel(QObject *parent = nullptr);
    explicit OptionCategoryModel(const QList<OptionCategory *> &categories, QObject *parent = nullptr);
    ~OptionCategoryModel() override;

    const QList<OptionCategory *> &categories() const { return m_categories; }
    // Deletes the current categories and takes the new ones.
    void setCategories(const QList<OptionCategory *> &categories);
    OptionCategory *category(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private Q_SLOTS:
    void categoryChangedName();
    void categoryChangedIcon();

private:
    void adopt(OptionCategory *category);
    void emitRowChanged(QObject *sender, int role);

    QList<OptionCategory *> m_categories;
};

} // namespace Feldspar
