/*
 * Drives a settings dialog in which a list picks the category and a tab widget shows the pages of
 * that category. Picking a category goes through selectCategory, and both that and a new filter
 * text end in updateTabWidget, which makes the tabs match m_currentCategory and the filter. The
 * page widgets are only lent to the scroll areas in the tabs, so they have to be taken out before
 * an area is deleted. apply and reset walk all categories of the model, whatever the filter hides.
 */
#include "widgets/settingsdialog.h"

#include "widgets/dialogstylesheet.h"
#include "widgets/optioncategory.h"
#include "widgets/optioncategoryfiltermodel.h"
#include "widgets/optioncategorymodel.h"
#include "widgets/optionpage.h"

#include "ui_settingsdialog.h"

#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>

namespace Feldspar {

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SettingsDialog>())
    // Created before the form: the categories, and with them the page widgets, must be deleted
    // before the tab widget that shows them.
    , m_categoryModel(new OptionCategoryModel(this))
    , m_categoryFilterModel(new OptionCategoryFilterModel(this))
{
    m_ui->setupUi(this);
    markAsHeading(m_ui->headingLabel);
    setPaletteStyleSheet(this, dialogStyleSheet);

    m_categoryFilterModel->setSourceModel(m_categoryModel);
    m_ui->categoriesListView->setModel(m_categoryFilterModel);

    // setModel gives the view its selection model, so this connection has to come after it.
    connect(m_ui->categoriesListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &SettingsDialog::currentCategoryChanged);
    connect(m_ui->abortPushButton, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(m_ui->applyPushButton, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(m_ui->okPushButton, &QPushButton::clicked, this, &SettingsDialog::accept);
    // OK hides the dialog first: accept emits accepted, which then runs apply. Abort, and the
    // Escape key with it, gets to reset through rejected in the same way.
    connect(this, &SettingsDialog::accepted, this, &SettingsDialog::apply);
    connect(this, &SettingsDialog::rejected, this, &SettingsDialog::reset);
    // The page search gets the text as typed, not the escaped pattern the proxy filters by.
    connect(m_ui->filterLineEdit, &QLineEdit::textChanged, m_categoryFilterModel,
            &OptionCategoryFilterModel::setFilterText);
    // Connected after the filter model, so the list is narrowed first: Qt runs slots in the order
    // of connection. The current category can stay the same while other pages of it match, so the
    // tabs need their own update.
    connect(m_ui->filterLineEdit, &QLineEdit::textChanged, this, &SettingsDialog::updateTabWidget);
}

// Defined here because the header only declares Ui::SettingsDialog, and unique_ptr can't delete an
// incomplete type.
SettingsDialog::~SettingsDialog() = default;

// Without a current category only the flag is kept; updateTabWidget acts on it once there is one.
void SettingsDialog::setTabBarAlwaysVisible(bool value)
{
    m_tabBarAlwaysVisible = value;
    if (m_currentCategory) {
        m_ui->pagesTabWidget->tabBar()->setHidden(!value && m_currentCategory->pages().size() == 1);
    }
}

OptionCategory *SettingsDialog::category(int categoryIndex) const
{
    return m_categoryModel->category(categoryIndex);
}

// pageIndex counts all pages of the category, also those the filter hides. A position outside the
// list gives null: with two pages, 0 and 1 are valid and 2 is not.
OptionPage *SettingsDialog::page(int categoryIndex, int pageIndex) const
{
    const OptionCategory *category = this->category(categoryIndex);
    if (!category || pageIndex < 0 || pageIndex >= category->pages().size()) {
        return nullptr;
    }
    return category->pages().at(pageIndex);
}

void SettingsDialog::showOnlyCategory(OptionCategory *category)
{
    m_ui->filterLineEdit->setHidden(category != nullptr);
    m_ui->categoriesListView->setHidden(category != nullptr);
    m_ui->headingLabel->setHidden(category != nullptr);
    // Null only brings the controls back; the model and the current category stay as they are.
    if (!category) {
        return;
    }
    // The current category goes with the old list: drop it, and the tabs showing its pages, first.
    m_currentCategory = nullptr;
    updateTabWidget();
    // Text left in the hidden filter would go on leaving out pages of the new category, with no
    // field in sight to clear it.
    m_ui->filterLineEdit->clear();
    m_categoryModel->setCategories({category});
    selectCategory(category);
    // The form's size suits small fonts; with larger ones the first view must not need scrolling.
    resize(size().expandedTo(sizeHint()));
}

void SettingsDialog::selectCategory(OptionCategory *category)
{
    if (m_currentCategory) {
        // Noted before the tabs are rebuilt, as updateTabWidget reads it back. With no filter,
        // leaving a category on its third tab stores 2, and returning to it opens the third page
        // again.
        m_currentCategory->currentIndex = m_ui->pagesTabWidget->currentIndex();
    }
    if (category) {
        if (category != m_currentCategory) {
            m_currentCategory = category;
            m_ui->headingLabel->setText(category->displayName());
        }
    } else {
        m_currentCategory = nullptr;
        m_ui->headingLabel->setText(tr("No category selected"));
    }
    updateTabWidget();
}

void SettingsDialog::currentCategoryChanged(const QModelIndex &index)
{
    // The view counts the rows the filter leaves, the model counts them all: with only the first
    // category hidden, view row 0 is model row 1. An invalid index means that nothing is current.
    const QModelIndex source = m_categoryFilterModel->mapToSource(index);
    selectCategory(source.isValid() ? m_categoryModel->category(source.row()) : nullptr);
}

void SettingsDialog::removeTabsFrom(int first)
{
    QTabWidget *tabs = m_ui->pagesTabWidget;
    // Later tabs move down after a removal, so the position stays the same: with five tabs and
    // first at 2, index 2 is removed three times.
    while (tabs->count() > first) {
        auto *scrollArea = static_cast<QScrollArea *>(tabs->widget(first));
        // The page widget belongs to its page.
        scrollArea->takeWidget();
        // removeTab leaves the scroll area alive, hence the delete after it.
        tabs->removeTab(first);
        delete scrollArea;
    }
}

void SettingsDialog::updateTabWidget()
{
    QTabWidget *tabs = m_ui->pagesTabWidget;
    // Returns before updates are switched off, so they can't stay off.
    if (!m_currentCategory) {
        removeTabsFrom(0);
        return;
    }
    tabs->setUpdatesEnabled(false);
    const QString filterText = m_ui->filterLineEdit->text();
    int tabIndex = 0;
    int pageIndex = 0;
    // tabIndex counts the matching pages, pageIndex all of them: with the middle one of three
    // filtered out, the last has pageIndex 2 but tabIndex 1.
    for (OptionPage *page : m_currentCategory->pages()) {
        if (page->matches(filterText)) {
            QWidget *pageWidget = page->widget();
            QScrollArea *scrollArea;
            if (tabIndex < tabs->count()) {
                scrollArea = static_cast<QScrollArea *>(tabs->widget(tabIndex));
                // setWidget deletes the widget an area still holds, so the former page's widget
                // must be out first.
                scrollArea->takeWidget();
                tabs->setTabText(tabIndex, pageWidget->windowTitle());
                tabs->setTabIcon(tabIndex, pageWidget->windowIcon());
            } else {
                scrollArea = new QScrollArea(tabs);
                scrollArea->setFrameStyle(QFrame::NoFrame);
                scrollArea->setBackgroundRole(QPalette::Base);
                scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                scrollArea->setWidgetResizable(true);
                tabs->addTab(scrollArea, pageWidget->windowIcon(), pageWidget->windowTitle());
            }
            if (QLayout *layout = pageWidget->layout()) {
                layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
            }
            scrollArea->setWidget(pageWidget);
            // The remembered position is a page position; a filter that hides pages before it
            // leaves the tab choice to the tab widget.
            if (pageIndex == m_currentCategory->currentIndex) {
                tabs->setCurrentIndex(tabIndex);
            }
            ++tabIndex;
        }
        ++pageIndex;
    }
    // tabIndex is now the number of matching pages, and tabs from there on are left over from a
    // longer set.
    removeTabsFrom(tabIndex);
    tabs->tabBar()->setHidden(!m_tabBarAlwaysVisible && tabs->count() == 1);
    tabs->setUpdatesEnabled(true);
}

// Tries each page that has been shown and gathers the errors, so a failing page doesn't keep later
// ones from being applied.
bool SettingsDialog::apply()
{
    QString message;
    for (OptionCategory *category : m_categoryModel->categories()) {
        for (OptionPage *page : category->pages()) {
            if (!page->hasBeenShown() || page->apply()) {
                continue;
            }
            if (message.isEmpty()) {
                message = tr("<p><b>Errors occurred when applying changes:</b></p><ul>");
            }
            const QString where = QStringLiteral("<li><i>") + category->displayName() + QLatin1Char('/') +
                                  page->widget()->windowTitle() + QStringLiteral("</i>: ");
            // A reference to the page's own list, so that clearing it below keeps these errors out
            // of the next report.
            QStringList &errors = page->errors();
            if (errors.isEmpty()) {
                message.append(where + tr("unknonw error") + QStringLiteral("</li>"));
            } else {
                for (const QString &error : std::as_const(errors)) {
                    message.append(where + error + QStringLiteral("</li>"));
                }
                errors.clear();
            }
        }
    }
    if (!message.isEmpty()) {
        message.append(QStringLiteral("</ul>"));
        QMessageBox::warning(this, windowTitle(), message, QMessageBox::Ok, QMessageBox::NoButton);
    }
    // Sent after failures too, since other pages may have been applied.
    emit applied();
    return message.isEmpty();
}

void SettingsDialog::reset()
{
    for (OptionCategory *category : m_categoryModel->categories()) {
        category->resetPages();
    }
    emit resetted();
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored, and must not discard edits under way. Otherwise the pages are reset directly,
    // without the resetted signal that reset would send.
    if (!event->spontaneous()) {
        for (OptionCategory *category : m_categoryModel->categories()) {
            category->resetPages();
        }
    }
}

} // namespace Feldspar
