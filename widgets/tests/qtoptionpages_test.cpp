/*
 * Drives the option pages for appearance, language and paths through their child widgets, first
 * alone and then inside the settings category and dialog. A page is built over a settings record,
 * shows it in the widget that widget() returns, and writes the edits back when apply() is called.
 * The check boxes mean "use the system default", so a checked box corresponds to a custom flag
 * that is false. Widgets are found by object name, which makes those names part of what the tests
 * rely on. The last test sends real mouse and key input to a visible dialog.
 */
#include "widgets/clearlineedit.h"
#include "widgets/optioncategory.h"
#include "widgets/paletteeditor.h"
#include "widgets/palettemodel.h"
#include "widgets/pathselection.h"
#include "widgets/qtappearanceoptionpage.h"
#include "widgets/qtenvoptionpage.h"
#include "widgets/qtguisettings.h"
#include "widgets/qtlanguageoptionpage.h"
#include "widgets/settingsdialog.h"
#include "widgets/translations.h"

#include "testing/gui/modalanswerer.h"
#include "testing/gui/realinput.h"
#include "testing/gui/screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDialog>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

using Feldspar::QtAppearanceOptionPage;
using Feldspar::QtEnvOptionPage;
using Feldspar::QtGuiSettingsData;
using Feldspar::QtLanguageOptionPage;

// Finds a child by type and object name. A miss is recorded with EXPECT, since ASSERT cannot be
// used in a function that returns a value, and null is handed back; most callers dereference the
// result at once, so a renamed widget ends in a crash right after the message.
template <typename Widget>
Widget *child(QWidget *page, const char *name)
{
    auto *widget = page->findChild<Widget *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

TEST(QtAppearanceOptionPage, CheckBoxesEnableTheirEditors)
{
    // Declared before the page, which works on this very object and so must not outlive it. The
    // other tests keep the same order.
    QtGuiSettingsData data;
    QtAppearanceOptionPage page(data);
    QWidget *widget = page.widget();
    EXPECT_EQ(widget->objectName(), QStringLiteral("Feldspar__QtAppearanceOptionPage"));
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Appearance"));

    struct Row
    {
        const char *checkBox;
        QStringList editors;
    };
    const Row rows[] = {
        {"fontCheckBox", {"fontComboBox", "fontPushButton"}}, {"widgetStyleCheckBox", {"widgetStyleComboBox"}},
        {"styleSheetCheckBox", {"styleSheetPathSelection"}},  {"paletteCheckBox", {"paletteToolButton"}},
        {"iconThemeCheckBox", {"iconThemeComboBox"}},
    };
    for (const Row &row : rows) {
        auto *box = child<QCheckBox>(widget, row.checkBox);
        ASSERT_NE(box, nullptr);
        // A fresh record has all custom flags off, so the boxes start checked and their editors
        // disabled. The loop then goes through both changes, which proves that the connection
        // works in each direction and not just at start.
        EXPECT_TRUE(box->isChecked()) << row.checkBox;
        for (const QString &editor : row.editors) {
            EXPECT_FALSE(widget->findChild<QWidget *>(editor)->isEnabled()) << editor.toStdString();
        }
        box->setChecked(false);
        for (const QString &editor : row.editors) {
            EXPECT_TRUE(widget->findChild<QWidget *>(editor)->isEnabled()) << editor.toStdString();
        }
        box->setChecked(true);
        for (const QString &editor : row.editors) {
            EXPECT_FALSE(widget->findChild<QWidget *>(editor)->isEnabled()) << editor.toStdString();
        }
    }
    EXPECT_TRUE(child<QLabel>(widget, "label")->text().contains(QStringLiteral("platfrom integration plugin")));
}

TEST(QtAppearanceOptionPage, ResetShowsTheRecordAndApplyWritesItBack)
{
    QtGuiSettingsData data;
    data.font = QFont(QStringLiteral("Monospace"), 13);
    data.customFont = true;
    data.widgetStyle = QStringLiteral("Windows");
    data.customWidgetStyle = true;
    data.styleSheetPath = QStringLiteral("/tmp/look.qss");
    data.palette = QPalette(QColor(10, 90, 20));
    data.customPalette = true;
    // No item is expected for this theme. The box must show the name as plain text and hand it
    // back unchanged, so that applying the page does not lose a theme that is not installed here.
    data.iconTheme = QStringLiteral("not-listed-theme");
    QtAppearanceOptionPage page(data);
    QWidget *widget = page.widget();

    // customFont is true, so the box for the system default is unchecked and the font editor is
    // usable.
    EXPECT_FALSE(child<QCheckBox>(widget, "fontCheckBox")->isChecked());
    EXPECT_TRUE(child<QFontComboBox>(widget, "fontComboBox")->isEnabled());
    EXPECT_EQ(child<QComboBox>(widget, "widgetStyleComboBox")->currentText(), QStringLiteral("Windows"));
    EXPECT_EQ(child<Feldspar::PathSelection>(widget, "styleSheetPathSelection")->lineEdit()->text(),
              QStringLiteral("/tmp/look.qss"));
    EXPECT_TRUE(child<QCheckBox>(widget, "styleSheetCheckBox")->isChecked());
    EXPECT_EQ(child<QToolButton>(widget, "paletteToolButton")->palette().color(QPalette::Button), QColor(10, 90, 20));
    EXPECT_EQ(child<QComboBox>(widget, "iconThemeComboBox")->currentText(), QStringLiteral("not-listed-theme"));
    EXPECT_TRUE(child<QCheckBox>(widget, "iconThemeCheckBox")->isChecked());

    // Both flags are flipped against the record: the style sheet goes from default to custom, the
    // font from custom to default.
    child<QCheckBox>(widget, "styleSheetCheckBox")->setChecked(false);
    child<QCheckBox>(widget, "fontCheckBox")->setChecked(true);
    child<Feldspar::PathSelection>(widget, "styleSheetPathSelection")->lineEdit()->setText(QStringLiteral("/x.qss"));
    child<QComboBox>(widget, "widgetStyleComboBox")->setCurrentText(QStringLiteral("Fusion"));
    EXPECT_TRUE(page.apply());
    EXPECT_FALSE(data.customFont);
    // Switching to the system font clears only the flag; the chosen font stays in the record with
    // its 13 points.
    EXPECT_EQ(data.font.pointSize(), 13);
    EXPECT_EQ(data.widgetStyle, QStringLiteral("Fusion"));
    EXPECT_TRUE(data.customStyleSheet);
    EXPECT_EQ(data.styleSheetPath, QStringLiteral("/x.qss"));
    // The palette was not touched on the page, so flag and colours must pass through apply
    // unchanged.
    EXPECT_TRUE(data.customPalette);
    EXPECT_EQ(data.palette.color(QPalette::Button), QColor(10, 90, 20));
    EXPECT_EQ(data.iconTheme, QStringLiteral("not-listed-theme"));
}

TEST(QtAppearanceOptionPage, PaletteButtonOpensThePaletteEditorAndKeepsItsResult)
{
    QtGuiSettingsData data;
    data.palette = QPalette(QColor(200, 200, 200));
    data.customPalette = true;
    QtAppearanceOptionPage page(data);
    QWidget *widget = page.widget();
    auto *button = child<QToolButton>(widget, "paletteToolButton");
    ASSERT_TRUE(button->isEnabled());

    // Both answers are queued before the first click, because the editor is modal and click()
    // returns only once it has been closed. They are used in order: the first click gets OK, the
    // second Cancel.
    Testing::ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"), [&](QWidget &dialog) {
        auto *editor = qobject_cast<Feldspar::PaletteEditor *>(&dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->parentWidget(), widget);
        EXPECT_EQ(editor->palette().color(QPalette::Button), QColor(200, 200, 200));
        auto *model = editor->findChild<QTreeView *>(QStringLiteral("paletteView"))->model();
        // The row is the role's own enum value, so QPalette::Window serves directly as the row
        // number. The edit is made while the dialog is open, before OK is pressed.
        model->setData(model->index(QPalette::Window, 1), QBrush(QColor(1, 2, 3)), Feldspar::PaletteModel::BrushRole);
    });
    answerer.answer(QStringLiteral("Cancel"));
    button->click();
    // The button's own palette holds the result until apply copies it into the record.
    EXPECT_EQ(button->palette().color(QPalette::Window), QColor(1, 2, 3));
    button->click();
    EXPECT_TRUE(answerer.allAnswered());
    // Cancel must leave the colour from the first round in place.
    EXPECT_EQ(button->palette().color(QPalette::Window), QColor(1, 2, 3));
    EXPECT_TRUE(page.apply());
    EXPECT_EQ(data.palette.color(QPalette::Window), QColor(1, 2, 3));
}

TEST(QtAppearanceOptionPage, MoreOptionsOpensOneFontDialogKeptInStepWithTheBox)
{
    QtGuiSettingsData data;
    data.customFont = true;
    QtAppearanceOptionPage page(data);
    QWidget *widget = page.widget();
    auto *fonts = child<QFontComboBox>(widget, "fontComboBox");
    auto *more = child<QPushButton>(widget, "fontPushButton");
    ASSERT_TRUE(more->isEnabled());
    // Unlike the palette editor, this dialog is not modal, so click() returns with the dialog
    // still open and no queued answer is needed.
    more->click();
    auto *dialog = widget->findChild<QFontDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->currentFont().family(), fonts->currentFont().family());
    // Closing only hides the dialog. The second click has to show the same one again; creating
    // another would leave two QFontDialog children.
    dialog->close();
    more->click();
    EXPECT_EQ(widget->findChildren<QFontDialog *>().size(), 1);

    QFont chosen = fonts->currentFont();
    chosen.setPointSize(21);
    // Emitting the signal stands in for accepting the dialog. The point size must arrive as well,
    // although the combo box lists only families: 21 is read back from its current font.
    emit dialog->fontSelected(chosen);
    EXPECT_EQ(fonts->currentFont().pointSize(), 21);
    dialog->close();
}

TEST(QtAppearanceOptionPage, EmptyWidgetStyleShowsTheStyleInUse)
{
    QtGuiSettingsData data;
    QtAppearanceOptionPage page(data);
    QWidget *widget = page.widget();
    // With no stored style, the text comes from the object name of the running style, so the user
    // sees what is in effect instead of an empty box.
    EXPECT_EQ(child<QComboBox>(widget, "widgetStyleComboBox")->currentText(), QApplication::style()->objectName());
    auto *styles = child<QComboBox>(widget, "widgetStyleComboBox");
    EXPECT_GE(styles->count(), 1);
    EXPECT_NE(styles->findText(QStringLiteral("Fusion")), -1);
}

// Builds two theme roots whose subdirectories cover the cases of a theme's index.theme file: a
// proper name, a name equal to the directory, no file, an empty file, a file without a name, and
// the same theme in both roots. The icon search path is process-wide, so it is saved in SetUp and
// put back in TearDown.
class IconThemeList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_first.isValid());
        ASSERT_TRUE(m_second.isValid());
        m_savedPaths = QIcon::themeSearchPaths();
        writeTheme(m_first, "casket-named", "[Icon Theme]\nName=Casket Named\nComment=x\n");
        writeTheme(m_first, "casket-same", "[Icon Theme]\nName=casket-same\n");
        writeTheme(m_first, "casket-noindex", nullptr);
        writeTheme(m_first, "casket-empty", "");
        writeTheme(m_first, "casket-lastline", "[Icon Theme]\nName=Without line end");
        writeTheme(m_first, "casket-noname", "[Icon Theme]\nComment=none\n");
        // These entries cover both orders for a theme found twice: casket-twice has its index file
        // only in the second root, casket-named only in the first. In either case the one name
        // that exists must be found.
        writeTheme(m_first, "casket-twice", nullptr);
        writeTheme(m_second, "casket-twice", "[Icon Theme]\nName=Second Wins\n");
        writeTheme(m_second, "casket-named", nullptr);
        // A plain file among the theme directories, which must not be listed.
        QFile stray(m_first.filePath(QStringLiteral("not-a-directory")));
        ASSERT_TRUE(stray.open(QFile::WriteOnly));
        // Replaces the whole search path, so themes installed on the machine cannot disturb the
        // expected order.
        QIcon::setThemeSearchPaths({m_first.path(), m_second.path()});
    }
    void TearDown() override { QIcon::setThemeSearchPaths(m_savedPaths); }

    // A null index creates the directory alone; an empty string creates an empty index.theme as
    // well.
    static void writeTheme(QTemporaryDir &root, const char *name, const char *index)
    {
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(name)));
        if (index) {
            QFile file(root.filePath(QString::fromLatin1(name) + QStringLiteral("/index.theme")));
            ASSERT_TRUE(file.open(QFile::WriteOnly));
            file.write(index);
        }
    }

    QTemporaryDir m_first;
    QTemporaryDir m_second;
    QStringList m_savedPaths;
};

TEST_F(IconThemeList, ItemsComeFromTheIndexFilesOfTheSearchPath)
{
    QtGuiSettingsData data;
    data.iconTheme = QStringLiteral("casket-named");
    QtAppearanceOptionPage page(data);
    auto *box = child<QComboBox>(page.widget(), "iconThemeComboBox");
    // Looks a theme up by its directory name, which is kept as item data, and returns the visible
    // text. The marker for a missing item keeps it distinguishable from an item with empty text.
    auto textOf = [box](const char *theme) {
        const int index =
            box->findData(QString::fromLatin1(theme), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        return index < 0 ? QStringLiteral("<missing>") : box->itemText(index);
    };
    // A display name is shown with the directory name in brackets. When both are equal, or no name
    // was found, the directory name stands alone.
    EXPECT_EQ(textOf("casket-named"), QStringLiteral("Casket Named (casket-named)"));
    EXPECT_EQ(textOf("casket-same"), QStringLiteral("casket-same"));
    EXPECT_EQ(textOf("casket-noindex"), QStringLiteral("casket-noindex"));
    EXPECT_EQ(textOf("casket-empty"), QStringLiteral("casket-empty"));
    // The Name line in this file has no line end, and such a line is not taken, so the directory
    // name is shown.
    EXPECT_EQ(textOf("casket-lastline"), QStringLiteral("casket-lastline"));
    EXPECT_EQ(textOf("casket-noname"), QStringLiteral("casket-noname"));
    EXPECT_EQ(textOf("casket-twice"), QStringLiteral("Second Wins (casket-twice)"));
    EXPECT_EQ(box->findData(QStringLiteral("not-a-directory")), -1);
    // The theme lies in both roots, yet it may have just one item.
    int listed = 0;
    for (int i = 0; i < box->count(); ++i) {
        listed += box->itemData(i).toString() == QStringLiteral("casket-twice") ? 1 : 0;
    }
    EXPECT_EQ(listed, 1);
    // The themes of the first directory come in name order, before those found later.
    EXPECT_EQ(box->itemData(0).toString(), QStringLiteral("casket-empty"));

    // The stored theme is listed, so its item is current; apply stores its name.
    EXPECT_EQ(box->currentText(), QStringLiteral("Casket Named (casket-named)"));
    EXPECT_TRUE(page.apply());
    EXPECT_EQ(data.iconTheme, QStringLiteral("casket-named"));

    // Text typed over a listed item is what the user sees, so that is stored.
    box->setEditText(QStringLiteral("typed-theme"));
    // setEditText changes the text but not the current index, so the item data still says
    // casket-named. apply therefore has to notice that the text no longer matches the item, and
    // store the text.
    EXPECT_TRUE(page.apply());
    EXPECT_EQ(data.iconTheme, QStringLiteral("typed-theme"));
}

TEST(QtLanguageOptionPage, LabelNamesWhatQtMakesOfTheLocale)
{
    QtGuiSettingsData data;
    data.localeName = QStringLiteral("de_DE");
    data.customLocale = true;
    QtLanguageOptionPage page(data);
    QWidget *widget = page.widget();
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Localization"));
    auto *box = child<QComboBox>(widget, "localeComboBox");
    auto *label = child<QLabel>(widget, "languageLabel");
    EXPECT_GT(box->count(), 100);
    EXPECT_EQ(box->currentText(), QStringLiteral("de_DE"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("recognized by Qt as <i>German, Germany</i>"));

    // The label must follow each edit at once, without apply.
    box->setEditText(QStringLiteral("fr_CA"));
    EXPECT_EQ(label->text(), QStringLiteral("recognized by Qt as <i>French, Canada</i>"));
    // Going back to the system locale disables the box but does not discard its text: apply stores
    // fr_CA with the flag off.
    child<QCheckBox>(widget, "localeCheckBox")->setChecked(true);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(page.apply());
    EXPECT_EQ(data.localeName, QStringLiteral("fr_CA"));
    EXPECT_FALSE(data.customLocale);

    // Showing the text the box already has still fills the label.
    QtGuiSettingsData first;
    // The box already shows its first item when the page is filled, and setting an equal text
    // emits no change signal. The label must therefore be filled without relying on that signal.
    first.localeName = box->itemText(0);
    QtLanguageOptionPage other(first);
    EXPECT_FALSE(child<QLabel>(other.widget(), "languageLabel")->text().isEmpty());
}

TEST(QtEnvOptionPage, ShowsAndStoresTheThreePaths)
{
    QtGuiSettingsData data;
    data.pluginDirectory = QStringLiteral("/opt/plugins");
    data.iconThemeSearchPath = QStringLiteral("/opt/icons");
    // The translation path is a shared string, not part of the record, so the test has to restore
    // it itself. The guard copies the old value here, before the next statement overwrites it, and
    // runs on every way out of the test.
    const auto restoreTranslationPath =
        qScopeGuard([saved = Feldspar::extraTranslationPath()] { Feldspar::extraTranslationPath() = saved; });
    Feldspar::extraTranslationPath() = QStringLiteral("/opt/translations");
    QtEnvOptionPage page(data);
    QWidget *widget = page.widget();
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Environment/paths"));
    auto *plugins = child<Feldspar::PathSelection>(widget, "pluginPathSelection");
    auto *icons = child<Feldspar::PathSelection>(widget, "iconThemeSearchPathSelection");
    auto *translations = child<Feldspar::PathSelection>(widget, "translationPathSelection");
    EXPECT_EQ(plugins->lineEdit()->text(), QStringLiteral("/opt/plugins"));
    EXPECT_EQ(icons->lineEdit()->text(), QStringLiteral("/opt/icons"));
    EXPECT_EQ(translations->lineEdit()->text(), QStringLiteral("/opt/translations"));

    plugins->lineEdit()->setText(QStringLiteral("/p"));
    // An emptied field must be stored as an empty path, not skipped in favour of the old one.
    icons->lineEdit()->clear();
    translations->lineEdit()->setText(QStringLiteral("/t"));
    EXPECT_TRUE(page.apply());
    EXPECT_EQ(data.pluginDirectory, QStringLiteral("/p"));
    EXPECT_TRUE(data.iconThemeSearchPath.isEmpty());
    EXPECT_EQ(Feldspar::extraTranslationPath(), QStringLiteral("/t"));
}

TEST(QtGuiSettings, CategoryHoldsTheThreePagesOverTheRecord)
{
    // Declared before the category, so it is destroyed later: the pages work on the record inside
    // this object.
    Feldspar::QtGuiSettings settings;
    // The new category has no parent, so the caller owns it and the unique_ptr deletes it.
    std::unique_ptr<Feldspar::OptionCategory> category(settings.createCategory());
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->parent(), nullptr);
    EXPECT_EQ(category->displayName(), QStringLiteral("Qt"));
    EXPECT_FALSE(category->icon().isNull());
    ASSERT_EQ(category->pages().size(), 3);
    EXPECT_NE(dynamic_cast<QtAppearanceOptionPage *>(category->pages().at(0)), nullptr);
    EXPECT_NE(dynamic_cast<QtLanguageOptionPage *>(category->pages().at(1)), nullptr);
    EXPECT_NE(dynamic_cast<QtEnvOptionPage *>(category->pages().at(2)), nullptr);

    // The pages edit the settings object's own record.
    category->pages().at(1)->widget();
    // Asking for the widget again must give the one created above, since applyPages reads the
    // edited box from it. The other two pages were not asked for a widget here, and applyPages
    // must still report success.
    auto *box = category->pages().at(1)->widget()->findChild<QComboBox *>(QStringLiteral("localeComboBox"));
    box->setEditText(QStringLiteral("nl_NL"));
    EXPECT_TRUE(category->applyPages());
    EXPECT_EQ(settings.data().localeName, QStringLiteral("nl_NL"));
}

TEST(QtGuiSettings, SettingsDialogSearchFindsThePagesByKeyword)
{
    Feldspar::QtGuiSettings settings;
    Feldspar::SettingsDialog dialog;
    dialog.showOnlyCategory(settings.createCategory());
    dialog.showOnlyCategory(nullptr);
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("pagesTabWidget"));
    auto *filter = dialog.findChild<Feldspar::ClearLineEdit *>(QStringLiteral("filterLineEdit"));
    // Reads the tabs afresh on each call. QTabWidget::count() includes hidden tabs, so the
    // expected lists hold only if the filter removes the pages that do not match.
    auto tabTexts = [tabs] {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i) {
            texts.append(tabs->tabText(i));
        }
        return texts;
    };
    EXPECT_EQ(tabTexts(), (QStringList{"Appearance", "Localization", "Environment/paths"}));
    struct Case
    {
        const char *text;
        QStringList tabs;
    };
    // The search ignores case, as LOCALE shows, takes a phrase with a space as typed, and also
    // finds tab titles, as in environment/. One text may match several pages, and one without a
    // match leaves no tabs.
    const Case cases[] = {
        {"icon theme", {"Appearance", "Environment/paths"}},
        {"LOCALE", {"Localization"}},
        {"restarting", {"Appearance", "Localization", "Environment/paths"}},
        {"more options", {"Appearance"}},
        {"translation search", {"Environment/paths"}},
        {"environment/", {"Environment/paths"}},
        {"nothing like this", {}},
    };
    // The filter is not cleared between the cases, so pages removed by one must return for the
    // next: LOCALE leaves a single tab, and restarting must bring back all three in their original
    // order.
    for (const Case &c : cases) {
        filter->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(tabTexts(), c.tabs) << c.text;
    }
}

using XvfbQtSettingsDialog = Testing::XvfbTest;

TEST_F(XvfbQtSettingsDialog, ScreenshotsOfTheThreeTabsThenARealClickAndReturnKeepTheChoice)
{
    Feldspar::QtGuiSettings settings;
    Feldspar::SettingsDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Qt settings"));
    dialog.showOnlyCategory(settings.createCategory());
    dialog.move(40, 40);
    // The window must be active, or the key press at the end would not reach it.
    ASSERT_TRUE(Testing::showAndActivate(dialog));
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("pagesTabWidget"));
    ASSERT_EQ(tabs->count(), 3);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // Gives the newly selected page time to be laid out and painted before the picture is
        // taken.
        Testing::processEventsFor(150);
        Testing::saveScreenshot(dialog, QStringLiteral("qtsettings-xvfb-tab%1").arg(i));
    }
    // Unchecking "Use system default" by a real click enables the editor beside it.
    tabs->setCurrentIndex(0);
    // The first tab has to be on screen again before the click, because a real click goes to a
    // screen position and not to the widget object.
    Testing::processEventsFor(100);
    auto *styleBox = dialog.findChild<QCheckBox *>(QStringLiteral("widgetStyleCheckBox"));
    ASSERT_TRUE(Testing::clickAt(*styleBox));
    EXPECT_FALSE(styleBox->isChecked());
    EXPECT_TRUE(dialog.findChild<QComboBox *>(QStringLiteral("widgetStyleComboBox"))->isEnabled());
    Testing::saveScreenScreenshot(QStringLiteral("qtsettings-xvfb-screen"));
    // A real Return in the form presses OK, the default button, which keeps the choice.
    ASSERT_TRUE(Testing::pressKeys({QStringLiteral("Return")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The flag started as false and is the opposite of the box, so the unchecked box is stored as
    // true. It gets there only because accepting the dialog applies its pages.
    EXPECT_TRUE(settings.data().customWidgetStyle);
}

} // namespace
