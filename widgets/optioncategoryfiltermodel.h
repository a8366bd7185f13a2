#pragma once

#include <QSortFilterProxyModel>

namespace Feldspar {

// Hides the categories that match the filter text neither by name nor by any of their pages.
class OptionCategoryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit OptionCategoryFilterModel(QObject *parent = nullptr);

public Q_SLOTS:
    // Filters by text as setFilterFixedString does, and keeps the text for the page search, which
    // looks for it as typed (the proxy only holds it escaped as a pattern).
    void setFilterText(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_filterText;
};

} // namespace Feldspar
