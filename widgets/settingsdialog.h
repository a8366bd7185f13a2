#pragma once

#include <QDialog>

#include <memory>

class QModelIndex;

namespace Feldspar {

namespace Ui {
class SettingsDialog;
}

class OptionCategory;
class OptionCategoryFilterModel;
class OptionCategoryModel;
class OptionPage;

// Option categories in a list, the current category's pages as tabs, and a filter narrowing both.
// Apply keeps the dialog open, OK applies and closes, Abort discards the changes.
class SettingsDialog : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool tabBarAlwaysVisible READ isTabBarAlwaysVisible WRITE setTabBarAlwaysVisible)

public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    ~SettingsDialog() override;

    bool isTabBarAlwaysVisible() const { return m_tabBarAlwaysVisible; }
    void setTabBarAlwaysVisible(bool value);
    // Shows only this category, without filter, list and heading; the dialog takes ownership and
    // drops the categories it had. Without a category, shows the filter, list and heading again.
    void showOnlyCategory(OptionCategory *category);
    void selectCategory(OptionCategory *category);
    OptionCategory *category(int categoryIndex) const;
    OptionPage *page(int categoryIndex, int pageIndex) const;

Q_SIGNALS:
    void applied();
    void resetted();

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void currentCategoryChanged(const QModelIndex &index);
    void updateTabWidget();
    bool apply();
    void reset();

private:
    void removeTabsFrom(int first);

    std::unique_ptr<Ui::SettingsDialog> m_ui;
    OptionCategoryModel *m_categoryModel;
    OptionCategoryFilterModel *m_categoryFilterModel;
    OptionCategory *m_currentCategory = nullptr;
    bool m_tabBarAlwaysVisible = true;
};

} // namespace Feldspar
