/*
 * Drives a SettingsDialog holding pages that count their apply() and reset() calls, and checks
 * which categories and tabs it shows, how the filter narrows them, and which pages its buttons and
 * keys reach. Each test wraps Page objects in a category with makeCategory(), hands it over
 * through showOnlyCategory(), and finds the dialog's widgets by object name. Passing nullptr to
 * showOnlyCategory() afterwards brings the filter and the category list back while the category
 * stays loaded, which is how some tests reach the normal mode. A failing apply() leads to a modal
 * report, answered by a ModalAnswerer that has to be set up before the click.
 */
#include "widgets/settingsdialog.h"

#include "widgets/clearlineedit.h"
#include "widgets/optioncategory.h"
#include "widgets/optionpage.h"

#include "testing/casename.h"
#include "testing/gui/modalanswerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Feldspar::OptionCategory;
using Feldspar::OptionPage;
using Feldspar::SettingsDialog;

// A page with a label; it fails to apply with the given errors when told to.
class Page : public OptionPage
{
public:
    // The result and the errors are independent: a page may fail with an empty list, which is how
    // the report's fallback text is reached.
    explicit Page(QString title, bool succeeds = true, QStringList errors = {})
        : m_title(std::move(title))
        , m_succeeds(succeeds)
        , m_errors(std::move(errors))
    {}

    // Counts the call even when it fails, and fills errors() anew each time, so a list emptied by
    // the dialog is back at the next apply.
    bool apply() override
    {
        ++applied;
        errors() = m_errors;
        return m_succeeds;
    }
    void reset() override { ++resets; }

    int applied = 0;
    int resets = 0;

protected:
    // The window title becomes the tab's text. The label gives the filter something to find: the
    // page "Beta" holds the text "Beta option".
    QWidget *createWidget() override
    {
        // Made without a parent; the dialog puts it into a scroll area, which then owns it.
        auto *widget = new QWidget;
        widget->setWindowTitle(m_title);
        auto *layout = new QVBoxLayout(widget);
        layout->addWidget(new QLabel(m_title + QStringLiteral(" option")));
        return widget;
    }

private:
    QString m_title;
    bool m_succeeds;
    QStringList m_errors;
};

// The tests don't delete the category. The dialog it is handed to does so when another one
// replaces it, as SingleCategoryModeShowsOnlyTheTabs checks.
OptionCategory *makeCategory(const QString &name, const QList<OptionPage *> &pages)
{
    auto *category = new OptionCategory;
    category->setDisplayName(name);
    category->setPages(pages);
    return category;
}

// The name must match the one in the dialog's form: findChild() returns null otherwise, and the
// callers use the result unchecked.
QTabWidget *tabs(SettingsDialog &dialog)
{
    return dialog.findChild<QTabWidget *>(QStringLiteral("pagesTabWidget"));
}

QStringList tabTexts(SettingsDialog &dialog)
{
    QStringList texts;
    for (int i = 0; i < tabs(dialog)->count(); ++i) {
        texts.append(tabs(dialog)->tabText(i));
    }
    return texts;
}

Feldspar::ClearLineEdit *filter(SettingsDialog &dialog)
{
    return dialog.findChild<Feldspar::ClearLineEdit *>(QStringLiteral("filterLineEdit"));
}

QPushButton *button(SettingsDialog &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
}

TEST(SettingsDialog, FormLooksAsDesigned)
{
    SettingsDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Feldspar__SettingsDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.size(), QSize(515, 311));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("headingLabel"))->text(),
              QStringLiteral("No category selected"));
    EXPECT_EQ(filter(dialog)->placeholderText(), QStringLiteral("Filter"));
    EXPECT_EQ(button(dialog, "abortPushButton")->text(), QStringLiteral("Abort"));
    EXPECT_EQ(button(dialog, "applyPushButton")->text(), QStringLiteral("Apply"));
    EXPECT_EQ(button(dialog, "okPushButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.isTabBarAlwaysVisible());
    // A new dialog has no category, so there are no tabs even though the tab bar is set to be
    // always visible.
    EXPECT_EQ(tabs(dialog)->count(), 0);
    EXPECT_FALSE(dialog.styleSheet().isEmpty());
}

TEST(SettingsDialog, SingleCategoryModeShowsOnlyTheTabs)
{
    SettingsDialog dialog;
    auto *first = new Page(QStringLiteral("First"));
    auto *second = new Page(QStringLiteral("Second"));
    OptionCategory *category = makeCategory(QStringLiteral("Qt"), {first, second});
    dialog.showOnlyCategory(category);
    // isVisible() is false for any child of a hidden window, so the checks below mean something
    // only once the dialog is shown.
    dialog.show();
    EXPECT_FALSE(filter(dialog)->isVisible());
    EXPECT_FALSE(dialog.findChild<QListView *>(QStringLiteral("categoriesListView"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel *>(QStringLiteral("headingLabel"))->isVisible());
    EXPECT_EQ(tabTexts(dialog), (QStringList{"First", "Second"}));
    // Each page sits in a scroll area of its own, so a tab's widget is not the page's widget
    // itself. The assertion guards the uses below.
    auto *scrollArea = qobject_cast<QScrollArea *>(tabs(dialog)->widget(0));
    ASSERT_NE(scrollArea, nullptr);
    EXPECT_EQ(scrollArea->widget(), first->widget());
    EXPECT_TRUE(scrollArea->widgetResizable());
    EXPECT_EQ(dialog.category(0), category);
    // Indexes outside the range, -1 included, give null. Arguments of page() are the category
    // first, then the page within it.
    EXPECT_EQ(dialog.category(1), nullptr);
    EXPECT_EQ(dialog.page(0, 1), second);
    EXPECT_EQ(dialog.page(0, 2), nullptr);
    EXPECT_EQ(dialog.page(-1, 0), nullptr);

    // A second call replaces the category, and the dialog must not touch the deleted one.
    QPointer<OptionCategory> old = category;
    dialog.showOnlyCategory(makeCategory(QStringLiteral("Other"), {new Page(QStringLiteral("Third"))}));
    // The QPointer turns null only if the old category was really deleted, not just taken out of
    // the dialog.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(tabTexts(dialog), QStringList{"Third"});

    // Null ends the single mode but doesn't clear anything: the filter comes back, and the current
    // category keeps its tab.
    dialog.showOnlyCategory(nullptr);
    EXPECT_TRUE(filter(dialog)->isVisible());
    EXPECT_EQ(tabTexts(dialog), QStringList{"Third"});
}

TEST(SettingsDialog, TabBarHidesForOnePageOnlyWhenAllowed)
{
    SettingsDialog dialog;
    dialog.showOnlyCategory(makeCategory(QStringLiteral("One"), {new Page(QStringLiteral("Only"))}));
    dialog.show();
    EXPECT_TRUE(tabs(dialog)->tabBar()->isVisible());
    // Takes effect at once on a visible dialog. By default the bar shows even for a single page.
    dialog.setTabBarAlwaysVisible(false);
    EXPECT_FALSE(dialog.isTabBarAlwaysVisible());
    EXPECT_FALSE(tabs(dialog)->tabBar()->isVisible());
    dialog.setTabBarAlwaysVisible(true);
    EXPECT_TRUE(tabs(dialog)->tabBar()->isVisible());
}

TEST(SettingsDialog, FilterNarrowsCategoriesAndTabs)
{
    SettingsDialog dialog;
    auto *alpha = new Page(QStringLiteral("Alpha"));
    auto *beta = new Page(QStringLiteral("Beta"));
    OptionCategory *category = makeCategory(QStringLiteral("Letters"), {alpha, beta});
    dialog.showOnlyCategory(category);
    // Keeps the category loaded but returns to the normal mode, where the filter field can be
    // used.
    dialog.showOnlyCategory(nullptr);
    dialog.show();
    // Remembered to check at the end that filtering removes only the tab: the same widget must
    // come back, or whatever was entered in it would be lost.
    QWidget *alphaWidget = alpha->widget();

    // Matches "Beta option" regardless of case. "Alpha option" doesn't contain the text, so that
    // page loses its tab.
    filter(dialog)->setText(QStringLiteral("beta OPTION"));
    EXPECT_EQ(tabTexts(dialog), QStringList{"Beta"});
    // With no matching page left, the category itself drops out of the list as well.
    filter(dialog)->setText(QStringLiteral("no such option"));
    EXPECT_EQ(tabs(dialog)->count(), 0);
    auto *list = dialog.findChild<QListView *>(QStringLiteral("categoriesListView"));
    EXPECT_EQ(list->model()->rowCount(), 0);

    filter(dialog)->clear();
    EXPECT_EQ(tabTexts(dialog), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(static_cast<QScrollArea *>(tabs(dialog)->widget(0))->widget(), alphaWidget);
}

TEST(SettingsDialog, CategoryRemembersItsTab)
{
    SettingsDialog dialog;
    OptionCategory *letters =
        makeCategory(QStringLiteral("Letters"),
                     {new Page(QStringLiteral("A")), new Page(QStringLiteral("B")), new Page(QStringLiteral("C"))});
    dialog.showOnlyCategory(letters);
    tabs(dialog)->setCurrentIndex(2);
    // Leaving a category stores the tab index in it, here 2 for the third tab, and selecting it
    // again reads the index back. The dialog itself is left without tabs and with the heading for
    // no selection.
    dialog.selectCategory(nullptr);
    EXPECT_EQ(letters->currentIndex, 2);
    EXPECT_EQ(tabs(dialog)->count(), 0);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("headingLabel"))->text(),
              QStringLiteral("No category selected"));
    dialog.selectCategory(letters);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("headingLabel"))->text(), QStringLiteral("Letters"));
    EXPECT_EQ(tabs(dialog)->currentIndex(), 2);
}

TEST(SettingsDialog, ApplyAndResetReachOnlyShownPages)
{
    SettingsDialog dialog;
    auto *shownPage = new Page(QStringLiteral("Shown"));
    auto *hiddenPage = new Page(QStringLiteral("Hidden"));
    auto *category = makeCategory(QStringLiteral("Mixed"), {shownPage});
    dialog.showOnlyCategory(category);
    dialog.showOnlyCategory(nullptr);
    filter(dialog)->setText(QStringLiteral("Shown"));
    // A page that arrives while the filter hides it is searched (its widget is made for that), but
    // it never gets a tab.
    category->setPages({shownPage, hiddenPage});
    // A changed text makes the filter run again over the new set of pages. "Show" is found in
    // "Shown option" but not in "Hidden option".
    filter(dialog)->setText(QStringLiteral("Show"));
    EXPECT_EQ(tabTexts(dialog), QStringList{"Shown"});
    EXPECT_FALSE(hiddenPage->hasBeenShown());

    QSignalSpy applied(&dialog, &SettingsDialog::applied);
    QSignalSpy resetted(&dialog, &SettingsDialog::resetted);
    button(dialog, "applyPushButton")->click();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(shownPage->applied, 1);
    // The hidden page has a widget by now, so having one is not enough to be applied; a page must
    // have been shown.
    EXPECT_EQ(hiddenPage->applied, 0);

    // Taken as a base because earlier steps may have reset the page already. Showing the dialog
    // adds one reset, aborting another.
    const int resetsBefore = shownPage->resets;
    dialog.show();
    EXPECT_EQ(shownPage->resets, resetsBefore + 1);
    // The reset on showing is silent; only the one caused by Abort sends the signal.
    EXPECT_EQ(resetted.count(), 0);
    button(dialog, "abortPushButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(shownPage->resets, resetsBefore + 2);
    EXPECT_EQ(resetted.count(), 1);
    // Both counters only ever go up, so a sum of 0 proves that the page was neither applied nor
    // reset at any point.
    EXPECT_EQ(hiddenPage->applied + hiddenPage->resets, 0);

    dialog.show();
    button(dialog, "okPushButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    // One call came from Apply and one from OK, and each sent the signal once.
    EXPECT_EQ(shownPage->applied, 2);
    EXPECT_EQ(applied.count(), 2);
}

// A page whose form is one line edit, as the real pages' fields are.
class FieldPage : public Page
{
public:
    using Page::Page;

protected:
    // Extends the widget made by the base class, so the tab title and the label stay, and adds a
    // field that can take the focus.
    QWidget *createWidget() override
    {
        QWidget *const widget = Page::createWidget();
        widget->layout()->addWidget(new QLineEdit(widget));
        return widget;
    }
};

TEST(SettingsDialog, OkIsTheDefaultButton)
{
    SettingsDialog dialog;
    EXPECT_TRUE(button(dialog, "okPushButton")->isDefault());
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one then
    // takes over Return. With that off for the other two, Return keeps meaning OK.
    EXPECT_FALSE(button(dialog, "abortPushButton")->autoDefault());
    EXPECT_FALSE(button(dialog, "applyPushButton")->autoDefault());
}

struct DialogKeyCase
{
    const char *name;
    Qt::Key key;
    QDialog::DialogCode result;
    // The number of apply() calls the page must have received after the key press; the next field
    // is the number of resetted signals.
    int applied;
    int resetted;
};

class SettingsDialogKeys : public ::testing::TestWithParam<DialogKeyCase>
{};

TEST_P(SettingsDialogKeys, InAFieldReturnAcceptsAndEscapeAborts)
{
    SettingsDialog dialog;
    auto *const page = new FieldPage(QStringLiteral("Fields"));
    dialog.showOnlyCategory(makeCategory(QStringLiteral("Qt"), {page}));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *const field = page->widget()->findChild<QLineEdit *>();
    // The key is sent to the field, not to the dialog. QLineEdit leaves Return and Escape
    // unhandled, so they travel up to the dialog, which must act on them as OK and Abort do.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("typed"));
    QSignalSpy resetted(&dialog, &SettingsDialog::resetted);
    QTest::keyClick(field, GetParam().key);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), GetParam().result);
    EXPECT_EQ(page->applied, GetParam().applied);
    EXPECT_EQ(resetted.count(), GetParam().resetted);
}

// Return and Enter are different key codes, one on the main block and one on the keypad, so both
// are tried. Escape applies nothing and resets once.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsDialogKeys,
                         ::testing::Values(DialogKeyCase{"Return", Qt::Key_Return, QDialog::Accepted, 1, 0},
                                           DialogKeyCase{"Enter", Qt::Key_Enter, QDialog::Accepted, 1, 0},
                                           DialogKeyCase{"Escape", Qt::Key_Escape, QDialog::Rejected, 0, 1}),
                         Testing::caseName);

TEST(SettingsDialog, OkWithFailingPagesClosesAndReportsEveryError)
{
    SettingsDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Qt settings"));
    auto *good = new Page(QStringLiteral("Good"));
    // Sits between a page that succeeds and another that fails, so the report also shows that a
    // failure doesn't stop the pages after it.
    auto *twoErrors = new Page(QStringLiteral("Paths"), false, {QStringLiteral("first"), QStringLiteral("second")});
    auto *silent = new Page(QStringLiteral("Silent"), false);
    dialog.showOnlyCategory(makeCategory(QStringLiteral("Qt"), {good, twoErrors, silent}));
    dialog.show();
    QSignalSpy applied(&dialog, &SettingsDialog::applied);

    Testing::ModalAnswerer answerer;
    bool closedFirst = false;
    QString title;
    // Runs while the report is open, which is the only moment to see that the dialog was hidden
    // before the box appeared and not after it.
    answerer.answer(QStringLiteral("OK"), [&](QWidget &box) {
        closedFirst = !dialog.isVisible();
        title = box.windowTitle();
    });
    button(dialog, "okPushButton")->click();
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_TRUE(closedFirst);
    EXPECT_EQ(title, QStringLiteral("Qt settings"));
    ASSERT_EQ(answerer.seenTexts().size(), 1);
    // One item per error, in page order, labelled with category and page: two for "Paths", one
    // fallback for "Silent", which gave no text, and none for "Good".
    EXPECT_EQ(answerer.seenTexts().at(0).toStdString(),
              "<p><b>Errors occurred when applying changes:</b></p><ul>"
              "<li><i>Qt/Paths</i>: first</li><li><i>Qt/Paths</i>: second</li>"
              "<li><i>Qt/Silent</i>: unknonw error</li></ul>");
    EXPECT_EQ(good->applied, 1);
    // apply() had put two errors there, so an empty list means that the dialog clears them once
    // they are reported.
    EXPECT_TRUE(twoErrors->errors().isEmpty());
    // The signal is sent once for the whole dialog, even though two of the three pages failed.
    EXPECT_EQ(applied.count(), 1);
}

} // namespace
