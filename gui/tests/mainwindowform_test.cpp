/*
 * Builds a real main window and compares its actions, menus, widgets, style sheet and enabled
 * states with expected values written out here. Tests call makeWindow() first, because the
 * fixture's action() and widget() helpers search the window by object name. Most tests then only
 * read the freshly built window, while the last two drive it by creating and closing a store and
 * by showing the about dialog twice. Object names are therefore a contract: renaming an object in
 * the form breaks the lookups and the order lists here. ASSERT guards the steps that later lines
 * depend on, and EXPECT lets the remaining checks go on.
 */
#include "gui/tests/mainwindowfixture.h"

#include <QActionGroup>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

using Testing::MainWindowTest;

// One expected action. Plain C strings keep the table constant data, and an empty string rather
// than a null pointer marks a missing shortcut or icon, so the loops can read the fields without
// null checks.
struct ActionCase
{
    const char *name;
    const char *text;
    const char *shortcut; // portable text; "" for none
    const char *icon;     // theme icon name; "" for none
};

// The order of the entries matters: it has to be the order in which the actions became children of
// the window. A new action goes in at its place in that order, not simply at the end.
const ActionCase actionCases[] = {
    {"actionOpen", "&Open ...", "Ctrl+O", "document-open"},
    {"actionQuit", "&Quit", "Ctrl+Q", "application-exit"},
    {"actionAbout", "&About", "", "help-about"},
    {"actionSave", "&Save", "Ctrl+S", "document-save"},
    {"actionCreate", "&New ...", "Ctrl+N", "document-new"},
    {"actionClose", "&Close", "Ctrl+Shift+Q", "window-close"},
    {"actionChangepassword", "Change &password ...", "", "dialog-password"},
    {"actionAddAccount", "&Add new account", "Ctrl+Shift+A", "list-add"},
    {"actionSaveAs", "Sa&ve as ...", "Ctrl+Shift+S", "document-save-as"},
    {"actionRemoveAccount", "Remove selected entry", "Ctrl+Shift+Del", "list-remove"},
    {"actionInsertRow", "&Insert new field", "Ctrl+I", "insert-text"},
    {"actionRemoveRows", "Remove selected &field(s)", "Ctrl+Del", "list-remove"},
    {"actionPasswordGenerator", "&Password generator", "Ctrl+G", "password-generate"},
    {"actionAlwaysCreateBackup", "&Always create backup", "", ""},
    {"actionExport", "&Export ...", "Ctrl+E", "document-export"},
    {"actionShowContainingDirectory", "Show containing &directory", "", "folder"},
    {"actionUndo", "&Undo", "Ctrl+Z", "edit-undo"},
    {"actionRedo", "&Redo", "Ctrl+Shift+Z", "edit-redo"},
    {"actionAddCategory", "Add &new category", "Ctrl+Shift+C", "list-add"},
    {"actionShowUndoStack", "&Show undo stack", "Ctrl+U", ""},
    {"actionShowAlways", "&show always", "", ""},
    {"actionShowOnlyWhenEditing", "show &only when editing", "", ""},
    {"actionHideAlways", "&hide always", "", ""},
    {"actionQtSettings", "&Qt settings", "", "qtcreator"},
    {"actionCopyFields", "&Copy selected field(s)", "Ctrl+C", "edit-copy"},
    {"actionPasteFields", "&Paste to selected field(s)", "Ctrl+V", "edit-paste"},
    {"actionDetails", "Details ...", "", "document-properties"},
};

TEST_F(MainWindowTest, ActionsHaveTheirTextsShortcutsAndIcons)
{
    makeWindow();
    // The form's order, then nothing else: the visibility group holds no actions of its own.
    QStringList formOrder;
    // Qt keeps children in the order they were added, so this yields creation order. Direct
    // children only, which leaves out actions owned by menus or other widgets further down; the
    // name prefix drops the remaining unnamed or differently named ones.
    for (QAction *candidate : window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (candidate->objectName().startsWith(QLatin1String("action"))) {
            formOrder << candidate->objectName();
        }
    }
    QStringList expectedOrder;
    for (const ActionCase &expected : actionCases) {
        expectedOrder << QLatin1String(expected.name);
    }
    // Comparing whole lists catches an additional, missing or swapped action. The loop below could
    // not notice an additional one, since it only looks up names from the table.
    EXPECT_EQ(formOrder, expectedOrder);

    for (const ActionCase &expected : actionCases) {
        SCOPED_TRACE(expected.name);
        QAction *const found = action(expected.name);
        // Ends the test when the action is missing, because the following lines dereference the
        // pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), QLatin1String(expected.text));
        // Undo and redo answer to the platform's keys, checked below.
        if (std::string(expected.name) != "actionUndo" && std::string(expected.name) != "actionRedo") {
            // Portable text is spelled the same on every platform and in every language, as the
            // table needs. An action without a shortcut gives an empty string, which equals the
            // table's "".
            EXPECT_EQ(found->shortcut().toString(QKeySequence::PortableText), QLatin1String(expected.shortcut));
        }
        // Tests the first character: for "" it is the terminating zero, so the action must have no
        // icon at all.
        if (*expected.icon) {
            EXPECT_FALSE(found->icon().isNull());
            // The name is set only for an icon taken from a theme, so this also rules out an icon
            // loaded from a file.
            EXPECT_EQ(found->icon().name(), QLatin1String(expected.icon));
        } else {
            EXPECT_TRUE(found->icon().isNull());
        }
    }
}

TEST_F(MainWindowTest, ActionSettingsOfTheForm)
{
    makeWindow();
    EXPECT_TRUE(action("actionAlwaysCreateBackup")->isCheckable());
    EXPECT_TRUE(action("actionShowUndoStack")->isCheckable());
    EXPECT_FALSE(action("actionShowUndoStack")->isChecked());
    for (const char *name : {"actionShowAlways", "actionShowOnlyWhenEditing", "actionHideAlways"}) {
        // The group must exist before the next line dereferences it.
        ASSERT_TRUE(action(name)->actionGroup()) << name;
        EXPECT_TRUE(action(name)->actionGroup()->isExclusive());
        // Compares group pointers: all three actions have to share one group, as exclusiveness
        // works only within a group. The first pass compares the group with itself.
        EXPECT_EQ(action(name)->actionGroup(), action("actionShowAlways")->actionGroup());
    }
    EXPECT_EQ(action("actionRemoveAccount")->iconText(), QStringLiteral("Remove selected entry"));
    EXPECT_EQ(action("actionRemoveAccount")->toolTip(), QStringLiteral("Remove selected entry"));
    // Without a tool tip of its own an action offers one derived from its text, here "&Export
    // ...", so this text has to be set explicitly.
    EXPECT_EQ(action("actionExport")->toolTip(), QStringLiteral("Export passwords to plain text files"));
    // Nothing has been done in the new window yet, so there is nothing to undo or redo.
    EXPECT_FALSE(action("actionUndo")->isEnabled());
    EXPECT_FALSE(action("actionRedo")->isEnabled());
}

TEST_F(MainWindowTest, UndoAndRedoAnswerToThePlatformKeys)
{
    makeWindow();
    // Compares the full list of keys, since a platform may bind several to one command and the
    // lists differ between platforms.
    EXPECT_EQ(action("actionUndo")->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    EXPECT_EQ(action("actionRedo")->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
}

TEST_F(MainWindowTest, WithoutThemeIconTheQtSettingsActionShowsTheBuiltInOne)
{
    // The embedded Numix lacks "qtcreator" but inherits it from Breeze, so take a theme that has nothing.
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    // Built only after the theme name has changed, so that the icons are looked up in the theme
    // without any. The name is application-wide, but SetUp() sets it again for the next test.
    makeWindow();
    EXPECT_FALSE(action("actionQtSettings")->icon().isNull());
    EXPECT_TRUE(action("actionQtSettings")->icon().name().isEmpty()) << "the fallback file, not a theme icon";
    // The counterpart: this action has no built-in icon to fall back on, which also confirms that
    // the theme really supplies nothing.
    EXPECT_TRUE(action("actionOpen")->icon().isNull());
}

// The items of a menu: action object names, "-" for separators, the submenu's name for a submenu.
QStringList menuItems(const QMenu &menu)
{
    QStringList items;
    for (QAction *item : menu.actions()) {
        if (item->isSeparator()) {
            items << QStringLiteral("-");
        } else if (item->menu()) {
            // The action that stands for a submenu belongs to that menu and has no object name of
            // its own, so the menu's name is used instead.
            items << item->menu()->objectName();
        } else {
            items << item->objectName();
        }
    }
    return items;
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder)
{
    makeWindow();
    auto *const menuBar = widget<QMenuBar>("menuBar");
    ASSERT_NE(menuBar, nullptr);
    // QMainWindow::menuBar() creates a bar when none is set, so a non-null result would prove
    // little. Being the same object as the named one shows that the form's bar is in use.
    EXPECT_EQ(window->menuBar(), menuBar);
    QStringList barItems;
    QStringList titles;
    for (QAction *item : menuBar->actions()) {
        // Bar entries are identified by the menu they open, so each one has to carry a menu.
        barItems << item->menu()->objectName();
        titles << item->text();
    }
    // The parentheses around the list keep the macro from splitting it into arguments at its
    // commas; a list with a single entry does without them.
    EXPECT_EQ(barItems, (QStringList{"menuProgramm", "menuEdit", "menuView", "menuTools", "menu"}));
    // Titles pair with the names above by position: "Fi&le" belongs to menuProgramm and "?" to
    // menu.
    EXPECT_EQ(titles, (QStringList{"Fi&le", "Edit", "&View", "&Tools", "?"}));

    EXPECT_EQ(menuItems(*widget<QMenu>("menuProgramm")),
              (QStringList{"actionCreate", "actionOpen", "actionSave", "actionSaveAs", "actionExport",
                           "actionShowContainingDirectory", "actionDetails", "actionAlwaysCreateBackup", "-",
                           "actionClose", "actionChangepassword", "-", "menuRecent", "actionQuit"}));
    EXPECT_EQ(
        menuItems(*widget<QMenu>("menuEdit")),
        (QStringList{"actionUndo", "actionRedo", "-", "actionAddAccount", "actionAddCategory", "actionRemoveAccount",
                     "-", "actionInsertRow", "actionRemoveRows", "actionCopyFields", "actionPasteFields"}));
    EXPECT_EQ(menuItems(*widget<QMenu>("menuView")), (QStringList{"menuPassword_visibility", "actionShowUndoStack"}));
    EXPECT_EQ(menuItems(*widget<QMenu>("menuPassword_visibility")),
              (QStringList{"actionShowAlways", "actionShowOnlyWhenEditing", "actionHideAlways"}));
    EXPECT_EQ(menuItems(*widget<QMenu>("menuTools")), (QStringList{"actionPasswordGenerator", "actionQtSettings"}));
    EXPECT_EQ(menuItems(*widget<QMenu>("menu")), QStringList{"actionAbout"});

    EXPECT_EQ(widget<QMenu>("menuPassword_visibility")->title(), QStringLiteral("Password &visibility"));
    EXPECT_EQ(widget<QMenu>("menuPassword_visibility")->toolTip(),
              QStringLiteral("Sets the visibility of fields marked as \"password field\""));
    EXPECT_EQ(widget<QMenu>("menuRecent")->toolTip(), QStringLiteral("Recently opened files"));
}

TEST_F(MainWindowTest, WidgetsAreNamedAndPlacedAsTheForm)
{
    makeWindow();
    struct WidgetCase
    {
        const char *name;
        // Name from the meta-object, with its namespace. It must match exactly, so a base class
        // such as QLineEdit does not pass for Feldspar::ClearLineEdit.
        const char *className;
        const char *parentName;
    };
    // Together the parent names describe the tree: treeView sits in leftWidget, then splitter,
    // mainWidget, centralWidget and finally the window.
    const WidgetCase widgets[] = {
        {"centralWidget", "QWidget", "QtGui__MainWindow"},
        {"mainWidget", "QWidget", "centralWidget"},
        {"splitter", "QSplitter", "mainWidget"},
        {"leftWidget", "QWidget", "splitter"},
        {"accountFilterLineEdit", "Feldspar::ClearLineEdit", "leftWidget"},
        {"treeView", "QTreeView", "leftWidget"},
        {"rightWidget", "QWidget", "splitter"},
        {"tableView", "QTableView", "rightWidget"},
        {"menuBar", "QMenuBar", "QtGui__MainWindow"},
        {"statusBar", "QStatusBar", "QtGui__MainWindow"},
    };
    for (const WidgetCase &expected : widgets) {
        SCOPED_TRACE(expected.name);
        // Looked up as a plain QWidget, so a widget of the wrong class is still found and fails
        // with its class name rather than as missing.
        QWidget *const found = widget(expected.name);
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->metaObject()->className(), expected.className);
        ASSERT_NE(found->parentWidget(), nullptr);
        EXPECT_EQ(found->parentWidget()->objectName(), QLatin1String(expected.parentName));
    }
    EXPECT_EQ(window->objectName(), QStringLiteral("QtGui__MainWindow"));
    EXPECT_EQ(window->centralWidget(), widget("centralWidget"));
    EXPECT_EQ(window->statusBar(), widget("statusBar"));
    // Layouts are objects but not widgets, so the widget() helper cannot find them and the window
    // is searched directly.
    for (const char *layout : {"verticalLayout_3", "horizontalLayout", "verticalLayout_2", "verticalLayout"}) {
        EXPECT_NE(window->findChild<QLayout *>(QLatin1String(layout)), nullptr) << layout;
    }
}

TEST_F(MainWindowTest, WidgetSettingsOfTheFormAndTheConstructor)
{
    makeWindow();
    EXPECT_TRUE(widget("centralWidget")->acceptDrops());
    EXPECT_EQ(window->centralWidget()->layout()->spacing(), 0);
    // The order is left, top, right, bottom: one pixel is kept free on the right, the side on
    // which the style sheet gives leftWidget its 1px border.
    EXPECT_EQ(widget("leftWidget")->layout()->contentsMargins(), QMargins(0, 0, 1, 0));

    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    EXPECT_EQ(filter->placeholderText(), QStringLiteral("filter"));
    // A minimum width of 225 pixels; the zero sets no minimum height.
    EXPECT_EQ(filter->minimumSize(), QSize(225, 0));
    EXPECT_EQ(filter->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(filter->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);

    auto *const tree = widget<QTreeView>("treeView");
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::CustomContextMenu);
    // InternalMove accepts only drags that start in the tree itself, so entries are moved within
    // it. The table below uses DragDrop with a copy action and can also exchange data with other
    // views.
    EXPECT_EQ(tree->dragDropMode(), QAbstractItemView::InternalMove);
    EXPECT_EQ(tree->defaultDropAction(), Qt::MoveAction);
    EXPECT_TRUE(tree->dragEnabled());
    EXPECT_TRUE(tree->alternatingRowColors());
    EXPECT_TRUE(tree->isAnimated());
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_EQ(tree->frameShape(), QFrame::NoFrame);

    auto *const table = widget<QTableView>("tableView");
    EXPECT_EQ(table->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(table->frameShadow(), QFrame::Raised);
    EXPECT_EQ(table->dragDropMode(), QAbstractItemView::DragDrop);
    EXPECT_EQ(table->defaultDropAction(), Qt::CopyAction);
    EXPECT_TRUE(table->dragEnabled());
    EXPECT_TRUE(table->alternatingRowColors());
    EXPECT_EQ(table->frameShape(), QFrame::NoFrame);
    // A resize mode can only be read for an existing section, so the table must already have
    // columns 0 and 1 while no store is open. Stretch on both makes them share the available
    // width.
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);

    auto *const splitter = widget<QSplitter>("splitter");
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(splitter->handleWidth(), 1);
    EXPECT_TRUE(widget<QStatusBar>("statusBar")->isSizeGripEnabled());
}

TEST_F(MainWindowTest, WindowTitleIconLocaleAndStyleSheet)
{
    makeWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Casket Keeper"));
    EXPECT_FALSE(window->windowIcon().isNull());
    // The locale is fixed to US English, whatever the system's locale is.
    EXPECT_EQ(window->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    const QString styleSheet = window->styleSheet();
    // The expected text stops right after "#", which leaves the border colour open. The adjacent
    // literals are joined into one string, so the spaces at their ends count.
    EXPECT_TRUE(styleSheet.contains(
        QLatin1String("#splitter QWidget { background-color: palette(base); color: palette(text); } "
                      "#splitter QWidget *, #splitter QWidget * { background-color: none; } #leftWidget { "
                      "border-right: 1px solid #")))
        << styleSheet.toStdString();
    // Order matters in a style sheet: of equally specific rules the later one wins, so the
    // window's own rules have to follow these.
    EXPECT_TRUE(styleSheet.startsWith(QLatin1String("#mainWidget {"))) << "the dialog style sheet comes first";
}

TEST_F(MainWindowTest, StoreActionsAndTheEditMenuStartDisabled)
{
    makeWindow();
    for (const char *name : {"actionSave", "actionSaveAs", "actionExport", "actionDetails",
                             "actionShowContainingDirectory", "actionClose", "actionChangepassword"}) {
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    for (const char *name : {"actionCreate", "actionOpen", "actionQuit", "actionAbout", "actionQtSettings"}) {
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
    // The menu is disabled as a whole, as a widget; the state of the actions in it is not checked
    // here.
    EXPECT_FALSE(widget("menuEdit")->isEnabled());
    EXPECT_TRUE(widget("accountFilterLineEdit")->isEnabled());
}

TEST_F(MainWindowTest, StoreActionsFollowTheStore)
{
    makeWindow();
    // No path is passed, yet the actions below must all become enabled, including the one for the
    // containing directory.
    ASSERT_TRUE(window->createFile());
    for (const char *name : {"actionSave", "actionSaveAs", "actionExport", "actionDetails",
                             "actionShowContainingDirectory", "actionClose", "actionChangepassword"}) {
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(widget("menuEdit")->isEnabled());
    ASSERT_TRUE(window->closeFile());
    // After closing, one action and the edit menu stand for the whole group that was checked
    // above.
    EXPECT_FALSE(action("actionSave")->isEnabled());
    EXPECT_FALSE(widget("menuEdit")->isEnabled());
}

TEST_F(MainWindowTest, AboutDialogIsMadeOnceAndShown)
{
    makeWindow();
    window->showAboutDialog();
    QList<QDialog *> dialogs = window->findChildren<QDialog *>();
    // The dialog is found among the window's descendants, so it has to be parented to the window.
    // The assertion also protects the front() calls from an empty list.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_STREQ(dialogs.front()->metaObject()->className(), "Feldspar::AboutDialog");
    EXPECT_TRUE(dialogs.front()->isVisible());
    // Not being modal, the dialog leaves the main window usable while it is open.
    EXPECT_FALSE(dialogs.front()->isModal());
    // Hiding keeps the object alive, so the second call has to bring back the same dialog. If it
    // made another one, the count below would be 2.
    dialogs.front()->hide();
    window->showAboutDialog();
    EXPECT_EQ(window->findChildren<QDialog *>().size(), 1);
    EXPECT_TRUE(dialogs.front()->isVisible());
}

} // namespace
