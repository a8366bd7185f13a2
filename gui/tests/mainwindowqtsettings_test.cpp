// The main window's "Qt settings" dialog: made once with the Qt category, shown again later.

#include "gui/tests/mainwindowfixture.h"

#include "widgets/clearlineedit.h"
#include "widgets/optioncategory.h"
#include "widgets/qtguisettings.h"
#include "widgets/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Triggers the window's Qt settings action and inspects the dialog that appears among the window's
// children. The window gets a plain pointer to the QtGuiSettings record, which the fixture owns,
// so a test can confirm the dialog and read the record afterwards. The dialog is looked up by type
// and is missing until the first trigger; later triggers have to bring back the same object. A
// window built without the record covers the case with no category to show.
class MainWindowQtSettings : public Testing::MainWindowTest
{
protected:
    QtGui::MainWindow &makeWindowWithQtSettings()
    {
        qtSettings = std::make_unique<Feldspar::QtGuiSettings>();
        window = std::make_unique<QtGui::MainWindow>(*settings, qtSettings.get());
        return *window;
    }

    Feldspar::SettingsDialog *dialog() const { return window->findChild<Feldspar::SettingsDialog *>(); }

    std::unique_ptr<Feldspar::QtGuiSettings> qtSettings;
};

TEST_F(MainWindowQtSettings, ShowsTheQtCategoryAloneInOneDialog)
{
    makeWindowWithQtSettings();
    EXPECT_EQ(dialog(), nullptr);
    action("actionQtSettings")->trigger();
    Feldspar::SettingsDialog *shown = dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), window.get());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Qt settings"));
    // The dialog itself is visible here, so a false isVisible() comes from the hidden widget and
    // not from a hidden window.
    EXPECT_FALSE(shown->findChild<Feldspar::ClearLineEdit *>(QStringLiteral("filterLineEdit"))->isVisible());
    EXPECT_FALSE(shown->findChild<QListView *>(QStringLiteral("categoriesListView"))->isVisible());
    ASSERT_NE(shown->category(0), nullptr);
    EXPECT_EQ(shown->category(0)->displayName(), QStringLiteral("Qt"));
    EXPECT_EQ(shown->category(1), nullptr);
    auto *tabs = shown->findChild<QTabWidget *>(QStringLiteral("pagesTabWidget"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Appearance"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Localization"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Environment/paths"));

    // Closed and asked for again: the same dialog comes back.
    shown->reject();
    EXPECT_FALSE(shown->isVisible());
    action("actionQtSettings")->trigger();
    EXPECT_EQ(dialog(), shown);
    EXPECT_TRUE(shown->isVisible());
    // findChild() stops at its first match, so counting the children is what would reveal a second
    // dialog.
    EXPECT_EQ(window->findChildren<Feldspar::SettingsDialog *>().size(), 1);
    // Triggered while the dialog is still open, which must not make another one either.
    action("actionQtSettings")->trigger();
    EXPECT_EQ(window->findChildren<Feldspar::SettingsDialog *>().size(), 1);
}

TEST_F(MainWindowQtSettings, AppliedChangesReachTheQtSettingsRecord)
{
    makeWindowWithQtSettings();
    action("actionQtSettings")->trigger();
    Feldspar::SettingsDialog *shown = dialog();
    ASSERT_NE(shown, nullptr);
    auto *localeBox = shown->findChild<QCheckBox *>(QStringLiteral("localeCheckBox"));
    auto *locale = shown->findChild<QComboBox *>(QStringLiteral("localeComboBox"));
    ASSERT_NE(localeBox, nullptr);
    ASSERT_NE(locale, nullptr);
    localeBox->setChecked(false);
    locale->setEditText(QStringLiteral("de_DE"));
    shown->findChild<QPushButton *>(QStringLiteral("okPushButton"))->click();
    EXPECT_FALSE(shown->isVisible());
    // The box was unchecked, yet the flag is true: the check box and customLocale are opposites.
    EXPECT_TRUE(qtSettings->data().customLocale);
    EXPECT_EQ(qtSettings->data().localeName, QStringLiteral("de_DE"));
}

TEST_F(MainWindowQtSettings, WithoutQtSettingsTheDialogIsEmpty)
{
    // qtSettings stays null on this path; the dialog still opens, with its general title and
    // without a first category.
    makeWindow();
    action("actionQtSettings")->trigger();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog()->category(0), nullptr);
}

} // namespace
