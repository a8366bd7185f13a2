/*
 * Drives a real main window over a small sample store and checks what the tree, the field table,
 * the clipboard and the undo stack show after operations. The fixture builds the window, opens the
 * store and finds both views; tests then select by label or cell, call the window's slots by name
 * and read results back through the views' models. Dialogs and menus block the slot that opens
 * them, so an answerer has to be set up before the slot is called. Unsaved changes are read from
 * the asterisk in the window title.
 */
#include "gui/clipboardkeeper.h"
#include "gui/entrymodel.h"
#include "gui/fieldclipboardtext.h"
#include "gui/fieldmodel.h"
#include "gui/tests/mainwindowfixture.h"
#include "gui/tests/menuanswerer.h"
#include "gui/tests/samplestore.h"
#include "gui/tests/secretlifetime.h"
#include "testing/gui/modalanswerer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>
#include <QUndoView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Testing::MainWindowTest;
using Testing::MenuAnswerer;
using Testing::ModalAnswerer;

constexpr const char *appTitle = "Casket Keeper (Qt 6)";

using Cells = std::vector<std::pair<int, int>>;
using Fields = std::vector<std::pair<QString, QString>>;

// Receives the addresses that "Open URL" hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler, so a rename
    // would break the tests at run time, not at compile time.
    void open(const QUrl &url) { urls.append(url); }
};

// The sample store open in a shown window: root, "Banking" (expanded by default) with "Online
// banking" (user jane.doe, password s3cret! as a password field), and "Mail" (address).
class TreeOperations : public MainWindowTest
{
protected:
    // The store is written before it is opened, and the views are looked up last. A failed ASSERT
    // here makes GoogleTest skip the test body, so tests can use tree and table without a null
    // check.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The clipboard is shared between tests: text left by an earlier one would be pasted or
        // add "Paste" to a menu.
        QGuiApplication::clipboard()->clear();
        makeWindow();
        // The layout test depends on this size, as its 42 rows must not fit, so that a scroll bar
        // appears.
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        storePath = file(QStringLiteral("sample.cskpr"));
        Testing::writeSampleStore(storePath.toStdString(), std::string());
        ASSERT_TRUE(window->openFile(storePath));
        tree = widget<QTreeView>("treeView");
        table = widget<QTableView>("tableView");
        ASSERT_TRUE(tree && table);
    }

    // The tree's index of the entry under the labels, from the root's children down.
    QModelIndex treeIndex(const QStringList &labels) const
    {
        const QModelIndex index = Testing::indexByLabels(*tree->model(), labels);
        if (!index.isValid()) {
            // The failure does not end the test; the caller goes on with an invalid index.
            ADD_FAILURE() << "no entry " << labels.join(QLatin1Char('/')).toStdString();
        }
        return index;
    }
    // Reads the model the tree shows, so entries hidden by the filter are missing.
    QStringList childLabels(const QModelIndex &parent) const
    {
        QStringList labels;
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            labels << tree->model()->index(row, 0, parent).data().toString();
        }
        return labels;
    }
    // Making an entry current also makes the table show its fields, which fields() and
    // selectCells() rely on.
    void selectEntry(const QModelIndex &index) { tree->setCurrentIndex(index); }
    void selectAccount() { selectEntry(treeIndex({QStringLiteral("Banking"), QStringLiteral("Online banking")})); }
    QString currentEntry() const { return tree->currentIndex().data().toString(); }

    QtGui::FieldModel *fieldModel() const { return qobject_cast<QtGui::FieldModel *>(table->model()); }
    // Without the Rows flag exactly these cells are selected, so a test can choose a single column
    // of a field. Clearing first keeps calls independent: after {{1, 1}} and then {{0, 1}} only
    // row 0 is selected.
    void selectCells(const Cells &cells)
    {
        table->selectionModel()->clearSelection();
        for (const auto &[row, column] : cells) {
            table->selectionModel()->select(table->model()->index(row, column), QItemSelectionModel::Select);
        }
    }
    // The fields the table shows (clear values), without the trailing empty row.
    Fields fields() const
    {
        Fields shown;
        const QAbstractItemModel *const model = table->model();
        // Three rows yield two fields. A category has no rows, so 0 + 1 < 0 is false at once and
        // the list stays empty.
        for (int row = 0; row + 1 < model->rowCount(); ++row) {
            shown.emplace_back(model->index(row, 0).data(Qt::EditRole).toString(),
                               model->index(row, 1).data(Qt::EditRole).toString());
        }
        return shown;
    }
    // The display role follows the masking of password fields, whereas fields() reads the edit
    // role and gets the clear value.
    QString displayedValue(int row) const { return table->model()->index(row, 1).data(Qt::DisplayRole).toString(); }

    // Runs the slot directly, as the window lives in the same thread, so its dialogs are done when
    // this returns. True means only that a slot of that name was found and called, not that it
    // changed anything.
    bool invoke(const char *slot) { return QMetaObject::invokeMethod(window.get(), slot); }
    bool invoke(const char *slot, int argument)
    {
        // The type given to Q_ARG has to match the slot's parameter, since the lookup goes by
        // signature.
        return QMetaObject::invokeMethod(window.get(), slot, Q_ARG(int, argument));
    }
    bool invoke(const char *slot, const QString &argument)
    {
        return QMetaObject::invokeMethod(window.get(), slot, Q_ARG(QString, argument));
    }
    bool modified() const { return window->windowTitle().startsWith(QLatin1Char('*')); }
    QUndoStack *undoStack() const { return window->findChild<QUndoStack *>(); }

    // An opened menu blocks this call until it is closed, so a MenuAnswerer has to exist already.
    void showTableMenu()
    {
        QMetaObject::invokeMethod(window.get(), "showTableViewContextMenu", Q_ARG(QPoint, QPoint(5, 5)));
    }
    void showTreeMenu()
    {
        QMetaObject::invokeMethod(window.get(), "showTreeViewContextMenu", Q_ARG(QPoint, QPoint(5, 5)));
    }

    QString storePath;
    QTreeView *tree = nullptr;
    QTableView *table = nullptr;
    ModalAnswerer answerer;
};

// Answers the entry-name dialog: checks its texts, types name and confirms, or cancels.
void answerEntryName(ModalAnswerer &answerer, const QString &title, const QString &name, bool confirm = true)
{
    // Captures by value, because the lambda runs only when a slot opens the dialog, after this
    // function has returned.
    answerer.answer(confirm ? QStringLiteral("OK") : QStringLiteral("Cancel"), [=](QWidget &widget) {
        auto *const dialog = qobject_cast<QInputDialog *>(&widget);
        // Leaves only the lambda; the test itself goes on after this failure.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Enter the entry name"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("new entry"));
        dialog->setTextValue(name);
    });
}

// An active filter expands what it leaves, whatever the entries' defaults, so that matches are
// visible; clearing it goes back to the defaults.
TEST_F(TreeOperations, ExpandsByDefaultAndEverythingWhileFiltering)
{
    const QModelIndex banking = treeIndex({QStringLiteral("Banking")});
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    EXPECT_TRUE(tree->isExpanded(banking));

    // Banking no longer expanded by default, through its context menu.
    selectEntry(banking);
    // The items are recorded before the item is triggered, so the mark still reads [x] although
    // this very click switches the default off.
    MenuAnswerer menu(QStringLiteral("Expanded by default"));
    showTreeMenu();
    EXPECT_EQ(menu.items(), (QStringList{QStringLiteral("Add account"), QStringLiteral("Add category"),
                                         QStringLiteral("Remove entry"), QStringLiteral("-"),
                                         QStringLiteral("[x] Expanded by default")}));
    EXPECT_FALSE(tree->model()->data(banking, QtGui::DefaultExpandedRole).toBool());
    EXPECT_TRUE(modified());

    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    // Matching ignores case, so this finds "Online banking". Banking does not match but stays as
    // the parent of a match, and Mail goes.
    filter->setText(QStringLiteral("ONLINE"));
    // A filter change re-lays the proxy out: indexes taken before it are stale.
    QModelIndex root = tree->model()->index(0, 0);
    EXPECT_EQ(childLabels(root), QStringList{QStringLiteral("Banking")});
    EXPECT_TRUE(tree->isExpanded(treeIndex({QStringLiteral("Banking")})));
    EXPECT_EQ(childLabels(treeIndex({QStringLiteral("Banking")})), QStringList{QStringLiteral("Online banking")});

    filter->clear();
    root = tree->model()->index(0, 0);
    EXPECT_EQ(childLabels(root), (QStringList{QStringLiteral("Banking"), QStringLiteral("Mail")}));
    EXPECT_TRUE(tree->isExpanded(root));
    EXPECT_FALSE(tree->isExpanded(treeIndex({QStringLiteral("Banking")})));
}

// Collects Qt's messages while it lives, and puts the previous handler back.
class MessageCapture
{
public:
    // Qt takes a plain function as handler, without a context pointer, so record and its list are
    // static. The list outlives each capture and has to be emptied here, or a capture would begin
    // with the messages of the one before.
    MessageCapture()
        : previous(qInstallMessageHandler(&MessageCapture::record))
    {
        messages().clear();
    }
    // A copy would put the previous handler back a second time.
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;
    ~MessageCapture() { qInstallMessageHandler(previous); }
    const QStringList &texts() const { return messages(); }

private:
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }
    // Nothing is passed on to the previous handler while a capture lives.
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { messages() << message; }

    QtMessageHandler previous;
};

// Typing "(", "[", "\" or "*" first makes no valid expression: the filter looks for the text as it
// stands, and warns about nothing.
TEST_F(TreeOperations, AFilterThatIsNoValidExpressionMatchesAsText)
{
    // Banking, Online banking and Mail hold no parenthesis, so the match below needs this label.
    ASSERT_TRUE(tree->model()->setData(treeIndex({QStringLiteral("Mail")}), QStringLiteral("Mail (old)")));
    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    const MessageCapture messages;
    filter->setFocus();
    // The text changes once per character, so "(" and "(O" pass through the filter too. The group
    // is not closed in any of them, so the text is searched for literally, and "(OL" is found in
    // "(old)".
    QTest::keyClicks(filter, QStringLiteral("(OL"));
    EXPECT_EQ(childLabels(tree->model()->index(0, 0)), QStringList{QStringLiteral("Mail (old)")});
    for (const QString &text : {QStringLiteral("["), QStringLiteral("\\"), QStringLiteral("*")}) {
        filter->clear();
        QTest::keyClicks(filter, text);
        // When nothing matches, even the root is filtered out, so the top level has no row.
        EXPECT_EQ(tree->model()->rowCount(), 0) << text.toStdString() << " is in no label";
    }
    filter->clear();
    // A valid expression still works as one: ^ anchors the match to the start of "Mail (old)",
    // whereas the literal text "^ma" stands in no label.
    QTest::keyClicks(filter, QStringLiteral("^ma"));
    EXPECT_EQ(childLabels(tree->model()->index(0, 0)), QStringList{QStringLiteral("Mail (old)")});
    EXPECT_EQ(messages.texts().join(QLatin1Char('\n')).toStdString(), std::string());
}

// Builds Banking/Archive/Old with only Archive collapsed by default, to check that the defaults
// are also applied below a collapsed entry.
TEST_F(TreeOperations, ClearingTheFilterExpandsNestedCategoriesByTheirOwnDefaults)
{
    selectEntry(treeIndex({QStringLiteral("Banking")}));
    answerEntryName(answerer, QStringLiteral("Add category"), QStringLiteral("Archive"));
    ASSERT_TRUE(invoke("addCategory"));
    selectEntry(treeIndex({QStringLiteral("Banking"), QStringLiteral("Archive")}));
    answerEntryName(answerer, QStringLiteral("Add category"), QStringLiteral("Old"));
    ASSERT_TRUE(invoke("addCategory"));
    ASSERT_TRUE(answerer.allAnswered());
    ASSERT_TRUE(tree->model()->setData(treeIndex({QStringLiteral("Banking"), QStringLiteral("Archive")}), false,
                                       QtGui::DefaultExpandedRole));

    auto *const filter = widget<QLineEdit>("accountFilterLineEdit");
    // Only Old matches; Archive stays as its parent and is expanded in spite of its default.
    filter->setText(QStringLiteral("old"));
    EXPECT_TRUE(tree->isExpanded(treeIndex({QStringLiteral("Banking"), QStringLiteral("Archive")})));
    filter->clear();
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    EXPECT_TRUE(tree->isExpanded(treeIndex({QStringLiteral("Banking")})));
    EXPECT_FALSE(tree->isExpanded(treeIndex({QStringLiteral("Banking"), QStringLiteral("Archive")})));
    // The view keeps the state of an index even when its parent is collapsed, so Old can be
    // checked without opening Archive.
    EXPECT_TRUE(
        tree->isExpanded(treeIndex({QStringLiteral("Banking"), QStringLiteral("Archive"), QStringLiteral("Old")})));
}

TEST_F(TreeOperations, AddsEntriesThroughTheNameDialog)
{
    const QModelIndex root = tree->model()->index(0, 0);
    selectEntry(root);
    answerEntryName(answerer, QStringLiteral("Add account"), QStringLiteral("Shop"));
    ASSERT_TRUE(invoke("addAccount"));
    // The name is already taken by the account next to it, so the category becomes "Shop 2":
    // accounts and categories share one set of names under a parent.
    answerEntryName(answerer, QStringLiteral("Add category"), QStringLiteral("Shop"));
    ASSERT_TRUE(invoke("addCategory"));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(childLabels(root), (QStringList{QStringLiteral("Banking"), QStringLiteral("Mail"), QStringLiteral("Shop"),
                                              QStringLiteral("Shop 2")}));
    EXPECT_FALSE(tree->model()->hasChildren(treeIndex({QStringLiteral("Shop")})));
    EXPECT_TRUE(modified());

    // Cancelled: nothing, and no message.
    answerEntryName(answerer, QStringLiteral("Add account"), QStringLiteral("Ignored"), false);
    ASSERT_TRUE(invoke("addAccount"));
    // Two dialogs above and the cancelled one make three.
    EXPECT_EQ(answerer.answeredCount(), 3);
    EXPECT_EQ(tree->model()->rowCount(root), 4);

    // Confirming an empty name opens a second modal, the message, so two answers are queued in the
    // order the modals appear.
    answerEntryName(answerer, QStringLiteral("Add account"), QString());
    answerer.answer(QStringLiteral("OK"));
    ASSERT_TRUE(invoke("addAccount"));
    EXPECT_EQ(answerer.seenTexts().back(), QStringLiteral("You didn't enter text."));
    EXPECT_EQ(tree->model()->rowCount(root), 4);
}

struct RefusalCase
{
    // Becomes the last part of the test's name, so it has to be unique in the suite and may hold
    // only letters, digits and underscores.
    const char *name;
    const char *slot;
    QStringList selectedEntry; // empty: no entry selected; "-": the root
    QString message;
};

// GoogleTest finds this through the argument's namespace, so it has to stay next to RefusalCase;
// otherwise a failure would print the parameter as raw bytes.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// The parameter is added in a class of its own, so the TEST_F tests on TreeOperations do without
// one.
class TreeOperationRefusals : public TreeOperations, public ::testing::WithParamInterface<RefusalCase>
{};

TEST_P(TreeOperationRefusals, ExplainWhyNothingHappened)
{
    const RefusalCase &c = GetParam();
    if (!c.selectedEntry.isEmpty()) {
        selectEntry(c.selectedEntry == QStringList{QStringLiteral("-")} ? tree->model()->index(0, 0)
                                                                        : treeIndex(c.selectedEntry));
    } else {
        // Unlike clearSelection(), clear() also drops the current index, which is what selectEntry
        // sets.
        tree->selectionModel()->clear();
    }
    // With no cell selected, the copy and paste cases reach their message about the selection.
    table->selectionModel()->clearSelection();
    answerer.answer(QStringLiteral("OK"), [](QWidget &box) { EXPECT_EQ(box.windowTitle(), QLatin1String(appTitle)); });
    ASSERT_TRUE(invoke(c.slot));
    // Compares the whole list, so a second message would fail the test too.
    EXPECT_EQ(answerer.seenTexts(), QStringList{c.message});
    EXPECT_FALSE(modified());
}

// Selected in the cases that are refused for a missing cell selection, and where an account is no
// place to add an entry.
const QStringList account{QStringLiteral("Banking"), QStringLiteral("Online banking")};

// The lambda turns the case names into test names, so a single case such as RemoveTheRoot can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(
    Slots, TreeOperationRefusals,
    ::testing::Values(
        RefusalCase{"AddWithoutSelection", "addAccount", {}, QStringLiteral("No node element selected.")},
        RefusalCase{"AddToAnAccount", "addCategory", account, QStringLiteral("No node element selected.")},
        RefusalCase{"RemoveWithoutSelection", "removeEntry", {}, QStringLiteral("No entry selected.")},
        RefusalCase{
            "RemoveTheRoot", "removeEntry", {QStringLiteral("-")}, QStringLiteral("Unable to remove the entry.")},
        RefusalCase{"InsertFieldWithoutAccount",
                    "insertRow",
                    {QStringLiteral("Banking")},
                    QStringLiteral("There's no account selected.")},
        RefusalCase{"RemoveFieldsWithoutAccount", "removeRows", {}, QStringLiteral("There's no account selected.")},
        RefusalCase{"MarkWithoutAccount", "markAsPasswordField", {}, QStringLiteral("There's no account selected.")},
        RefusalCase{"CopyNothing", "copyFields", account, QStringLiteral("The selection is empty.")},
        RefusalCase{"TimedCopyNothing", "copyFieldsForXMilliSeconds", account,
                    QStringLiteral("The selection is empty.")},
        RefusalCase{"PasteWithoutCell", "insertFieldsFromClipboard", account,
                    QStringLiteral("Exactly one field needs to be selected (top-left corner for insertion).")}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(TreeOperations, NeedsAnOpenStore)
{
    ASSERT_TRUE(window->closeFile());
    for (const char *slot :
         {"addAccount", "addCategory", "removeEntry", "insertRow", "removeRows", "markAsNormalField"}) {
        answerer.answer(QStringLiteral("OK"));
        ASSERT_TRUE(invoke(slot));
    }
    // One message for each of the six slots, and nothing else.
    EXPECT_EQ(answerer.seenTexts(), QStringList(6, QStringLiteral("There is no password list opened.")));
    // The context menus do not even open.
    MenuAnswerer menu;
    showTreeMenu();
    showTableMenu();
    // The answerer works on a timer, so the event loop has to run for a moment before answered()
    // can show that no menu opened.
    QTest::qWait(50);
    EXPECT_FALSE(menu.answered());
}

TEST_F(TreeOperations, RemovesTheSelectedEntry)
{
    selectEntry(treeIndex({QStringLiteral("Banking")}));
    // No answer is queued, so the removal has to go through without a question. The account inside
    // Banking goes with it.
    ASSERT_TRUE(invoke("removeEntry"));
    EXPECT_EQ(childLabels(tree->model()->index(0, 0)), QStringList{QStringLiteral("Mail")});
    EXPECT_TRUE(modified());
    EXPECT_TRUE(answerer.allAnswered());
}

// Row numbers below follow from the steps before them. At first row 0 is user, 1 is password and 2
// is the trailing empty row.
TEST_F(TreeOperations, InsertsRemovesAndRetypesFields)
{
    selectAccount();
    ASSERT_EQ(fields(), (Fields{{QStringLiteral("user"), QStringLiteral("jane.doe")},
                                {QStringLiteral("password"), QStringLiteral("s3cret!")}}));
    // selectAccount touches only the tree, so no cell is selected yet and insertRow has no
    // position to insert at.
    answerer.answer(QStringLiteral("OK"),
                    [this](QWidget &box) { EXPECT_EQ(box.windowTitle(), window->windowTitle()); });
    ASSERT_TRUE(invoke("insertRow"));
    EXPECT_EQ(answerer.seenTexts().back(),
              QStringLiteral("A field has to be selected since new fields are always inserted before the currently "
                             "selected field."));

    // The topmost selected row counts, and one field is inserted however many rows are selected:
    // with rows 1 and 2 selected, the empty field becomes row 1 and password moves to row 2.
    selectCells({{1, 1}, {2, 0}});
    ASSERT_TRUE(invoke("insertRow"));
    EXPECT_EQ(fields(), (Fields{{QStringLiteral("user"), QStringLiteral("jane.doe")},
                                {QString(), QString()},
                                {QStringLiteral("password"), QStringLiteral("s3cret!")}}));
    EXPECT_TRUE(modified());
    selectCells({{3, 0}}); // the trailing empty row
    ASSERT_TRUE(invoke("insertRow"));
    // Still user, the empty field and password.
    EXPECT_EQ(fields().size(), 3u);

    selectCells({{0, 0}, {0, 1}});
    ASSERT_TRUE(invoke("markAsPasswordField"));
    // One bullet for each of the eight characters of "jane.doe".
    EXPECT_EQ(displayedValue(0), QString(8, QChar(0x2022)));
    // Both rows are password fields by now, row 0 through the step above and row 2 from the store.
    selectCells({{0, 1}, {2, 1}});
    ASSERT_TRUE(invoke("markAsNormalField"));
    EXPECT_EQ(displayedValue(0), QStringLiteral("jane.doe"));
    EXPECT_EQ(displayedValue(2), QStringLiteral("s3cret!"));

    // The rows need not be adjacent: 0 and 2 go, and the empty field between them is left.
    // Including the trailing row 3 takes away nothing more.
    selectCells({{0, 1}, {2, 0}, {3, 1}});
    ASSERT_TRUE(invoke("removeRows"));
    EXPECT_EQ(fields(), (Fields{{QString(), QString()}}));

    table->selectionModel()->clearSelection();
    answerer.answer(QStringLiteral("OK"));
    ASSERT_TRUE(invoke("removeRows"));
    answerer.answer(QStringLiteral("OK"));
    ASSERT_TRUE(invoke("markAsNormalField"));
    // The first message, about inserting without a selected field, was checked above and is
    // skipped.
    EXPECT_EQ(
        answerer.seenTexts().mid(1),
        (QStringList{QStringLiteral("No fields have been removed since there are currently no fields selected."),
                     QStringLiteral("No fields have been changed since there are currently no fields selected.")}));
}

// Rows as high as their contents and the two columns filling the table, as soon as an account or a
// category is shown and after the events that follow.
TEST_F(TreeOperations, LaysOutTheFieldTableOfWhatIsSelected)
{
    selectAccount();
    // The line break makes row 0 two lines high, so equal heights for all rows cannot pass.
    ASSERT_TRUE(fieldModel()->setData(fieldModel()->index(0, 1), QStringLiteral("jane\ndoe"), Qt::EditRole));
    // More rows than the table shows, numbered with two digits: a scroll bar and a wider row header.
    selectEntry(treeIndex({QStringLiteral("Mail")}));
    // Mail has one field and the trailing empty row; 40 more make the 42 rows expected below.
    ASSERT_TRUE(fieldModel()->insertRows(0, 40));
    const auto expectLaidOut = [this](const char *when) {
        const QAbstractItemView &view = *table; // where the size hint is public
        const QHeaderView &header = *table->verticalHeader();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            // A row is as high as the taller of its cells and its header label, within the limits
            // the header sets.
            const int contents = std::max(view.sizeHintForRow(row), header.sectionSizeHint(row));
            EXPECT_EQ(table->rowHeight(row),
                      std::clamp(contents, header.minimumSectionSize(), header.maximumSectionSize()))
                << when << ", row " << row;
        }
        // The viewport excludes the row header and the scroll bar, so columns sized for the state
        // before either changed would not add up to its width.
        EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width()) << when;
    };
    // The order goes from few rows to many, to none and back, so that sizes left over from the
    // previous entry show up.
    const struct
    {
        QStringList labels;
        int rows;
    } selections[]{{{QStringLiteral("Banking"), QStringLiteral("Online banking")}, 3},
                   {{QStringLiteral("Mail")}, 42},
                   {{QStringLiteral("Banking")}, 0},
                   {{QStringLiteral("Banking"), QStringLiteral("Online banking")}, 3},
                   {{QStringLiteral("Mail")}, 42},
                   {{QStringLiteral("Banking"), QStringLiteral("Online banking")}, 3}};
    for (const auto &selection : selections) {
        const std::string label = selection.labels.join(QLatin1Char('/')).toStdString();
        selectEntry(treeIndex(selection.labels));
        EXPECT_EQ(table->model()->rowCount(), selection.rows) << label;
        expectLaidOut(label.c_str());
        // Views put off part of their layout to the event loop, so sizes that are right at first
        // could still change there.
        QCoreApplication::processEvents();
        expectLaidOut((label + ", events processed").c_str());
    }
    // The account was selected last, so row 0 holds the value with the line break and row 1 the
    // password.
    EXPECT_GT(table->rowHeight(0), table->rowHeight(1)) << "two lines";
    selectEntry(treeIndex({QStringLiteral("Mail")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0) << "rows below the table";
}

TEST_F(TreeOperations, ShowsPasswordsByTheVisibilityChosen)
{
    selectAccount();
    const QString masked(7, QChar(0x2022));
    // The first mode comes again at the end, to show that masking can be undone. In the third one
    // no editor is open, so the password stays masked.
    const struct
    {
        const char *action;
        QString shown;
    } modes[]{{"actionShowAlways", QStringLiteral("s3cret!")},
              {"actionHideAlways", masked},
              {"actionShowOnlyWhenEditing", masked},
              {"actionShowAlways", QStringLiteral("s3cret!")}};
    for (const auto &mode : modes) {
        action(mode.action)->trigger();
        EXPECT_TRUE(action(mode.action)->isChecked());
        EXPECT_EQ(displayedValue(1), mode.shown) << mode.action;
        EXPECT_EQ(displayedValue(0), QStringLiteral("jane.doe"));
    }
    // Visibility concerns the view only and must not mark the store as changed.
    EXPECT_FALSE(modified());
}

TEST_F(TreeOperations, CopiesCellsAsTabSeparatedLinesAndPastesThemBack)
{
    // Long enough that no password copied here is cleared before the checks are done.
    const GuiTesting::ScopedSecretLifetime secretLifetime(60s);
    QClipboard &clipboard = *QGuiApplication::clipboard();
    selectAccount();

    // One cell: its clear value, even while the table masks it, marked as a secret.
    selectCells({{1, 1}});
    ASSERT_TRUE(invoke("copyFields"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("s3cret!"));
    EXPECT_EQ(clipboard.mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    // Copying a normal field replaces the secret: the hint is gone, and the clearing scheduled for
    // the password is called off.
    selectCells({{0, 1}});
    ASSERT_TRUE(invoke("copyFields"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("jane.doe"));
    EXPECT_FALSE(clipboard.mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));
    EXPECT_FALSE(QtGui::ClipboardKeeper::instance().isClearingDue());

    // A tab follows each cell, also the last of a row, and a newline each row. One password among
    // the cells is enough for the hint.
    selectCells({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    ASSERT_TRUE(invoke("copyFields"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("user\tjane.doe\t\npassword\ts3cret!\t\n"));
    EXPECT_TRUE(clipboard.mimeData()->hasFormat(QStringLiteral("x-kde-passwordManagerHint")));

    // Row 2 is the trailing empty row, so the pasted fields come after the existing two.
    selectCells({{2, 0}});
    ASSERT_TRUE(invoke("insertFieldsFromClipboard"));
    EXPECT_EQ(fields(), (Fields{{QStringLiteral("user"), QStringLiteral("jane.doe")},
                                {QStringLiteral("password"), QStringLiteral("s3cret!")},
                                {QStringLiteral("user"), QStringLiteral("jane.doe")},
                                {QStringLiteral("password"), QStringLiteral("s3cret!")}}));
    EXPECT_TRUE(modified());

    // Rows 0 and 2 without row 1: three lines, the middle one empty, pasted as three fields.
    selectCells({{0, 0}, {0, 1}, {2, 0}, {2, 1}});
    EXPECT_EQ(QtGui::selectedCellsText(table->selectionModel()->selectedIndexes()),
              QStringLiteral("user\tjane.doe\t\n\t\t\nuser\tjane.doe\t\n"));
    ASSERT_TRUE(invoke("copyFields"));
    // Pasting starts in the value column: the first cell of each line becomes a value, the name
    // stays empty and "jane.doe" falls off the right edge. Four fields become seven, and the old
    // row 1, password, moves to row 4.
    selectCells({{1, 1}});
    ASSERT_TRUE(invoke("insertFieldsFromClipboard"));
    EXPECT_EQ(fields().size(), 7u);
    EXPECT_EQ(fields()[1], (std::pair{QString(), QStringLiteral("user")}));
    EXPECT_EQ(fields()[2], (std::pair{QString(), QString()}));
    EXPECT_EQ(fields()[3], (std::pair{QString(), QStringLiteral("user")}));
    EXPECT_EQ(fields()[4], (std::pair{QStringLiteral("password"), QStringLiteral("s3cret!")}));

    // A text without newline is one field; an empty text changes nothing and leaves no undo step.
    selectCells({{0, 0}});
    // The table has two columns, so "pin" and "1234" fill them and "extra" is dropped.
    ASSERT_TRUE(invoke("insertFields", QStringLiteral("pin\t1234\textra")));
    EXPECT_EQ(fields().front(), (std::pair{QStringLiteral("pin"), QStringLiteral("1234")}));
    // Comparing the fields alone would miss a command that changes nothing but still adds an undo
    // step.
    const int steps = undoStack()->count();
    const auto before = fields();
    clipboard.clear();
    ASSERT_TRUE(invoke("insertFieldsFromClipboard"));
    ASSERT_TRUE(invoke("insertFields", QString()));
    EXPECT_EQ(undoStack()->count(), steps);
    EXPECT_EQ(fields(), before);
    EXPECT_TRUE(answerer.allAnswered());
}

TEST_F(TreeOperations, ClearsATimedCopyAfterItsTime)
{
    QClipboard &clipboard = *QGuiApplication::clipboard();
    selectAccount();
    selectCells({{0, 1}});
    ASSERT_TRUE(invoke("copyFieldsForXMilliSeconds", 80));
    EXPECT_EQ(clipboard.text(), QStringLiteral("jane.doe"));
    EXPECT_TRUE(GuiTesting::clipboardClearedInTime());

    // A plain copy in between keeps the clipboard.
    ASSERT_TRUE(invoke("copyFieldsForXMilliSeconds", 80));
    selectCells({{0, 0}});
    ASSERT_TRUE(invoke("copyFields"));
    // Well beyond the 80 ms, so the clearing would have happened by now if the plain copy had not
    // called it off.
    QTest::qWait(250);
    EXPECT_EQ(clipboard.text(), QStringLiteral("user"));

    // A password is cleared even after a plain copy, and also the timed copy leaves others' text alone.
    const GuiTesting::ScopedSecretLifetime secretLifetime(80ms);
    // The short lifetime begins only here, as the copies above hold no password and go by the time
    // passed to the slot.
    selectCells({{1, 1}});
    ASSERT_TRUE(invoke("copyFields"));
    EXPECT_TRUE(GuiTesting::clipboardClearedInTime());
    ASSERT_TRUE(invoke("copyFieldsForXMilliSeconds", 80));
    // Stands for a copy made elsewhere: when the time is up, the clipboard no longer holds the
    // text that was to be cleared.
    clipboard.setText(QStringLiteral("newer"));
    QTest::qWait(250);
    EXPECT_EQ(clipboard.text(), QStringLiteral("newer"));
}

struct OpenUrlCase
{
    const char *name;
    QString value;
    bool password;
    // Selects a cell of the second row as well, so the address is no longer the only field chosen.
    bool twoRows;
    bool offered;
};

void PrintTo(const OpenUrlCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableMenuOpenUrl : public TreeOperations, public ::testing::WithParamInterface<OpenUrlCase>
{};

TEST_P(TableMenuOpenUrl, OffersWebAndFileAddressesOfOneNormalField)
{
    const OpenUrlCase &c = GetParam();
    UrlCatcher catcher;
    // These handlers receive the addresses in place of the desktop, so no browser or file manager
    // starts during the test.
    for (const char *scheme : {"http", "https", "file", "HTTP"}) {
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    }
    selectAccount();
    QtGui::FieldModel &model = *fieldModel();
    ASSERT_TRUE(model.setData(model.index(0, 1), c.value, Qt::EditRole));
    // The role takes 1 for a password field and 0 for a normal one.
    ASSERT_TRUE(model.setData(model.index(0, 0), c.password ? 1 : 0, QtGui::FieldTypeRole));
    selectCells(c.twoRows ? Cells{{0, 1}, {1, 0}} : Cells{{0, 1}});
    // Without an "Open URL" item the answerer just closes the menu, so answered() holds in either
    // case and the items tell them apart.
    MenuAnswerer menu(QStringLiteral("Open URL"));
    showTableMenu();
    ASSERT_TRUE(menu.answered());
    EXPECT_EQ(menu.items().contains(QStringLiteral("Open URL")), c.offered) << menu.items().join('|').toStdString();
    EXPECT_EQ(catcher.urls, c.offered ? QList<QUrl>{QUrl(c.value, QUrl::TolerantMode)} : QList<QUrl>());
    // The handlers are global, while the catcher lives only as long as this test.
    for (const char *scheme : {"http", "https", "file", "HTTP"}) {
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
}

// UpperCase is not offered although QUrl itself turns a scheme into lower case, so the menu goes
// by the text as written.
INSTANTIATE_TEST_SUITE_P(
    Values, TableMenuOpenUrl,
    ::testing::Values(OpenUrlCase{"Http", QStringLiteral("http://bank.example/login"), false, false, true},
                      OpenUrlCase{"Https", QStringLiteral("https://bank.example/a b"), false, false, true},
                      OpenUrlCase{"File", QStringLiteral("file:///home/jane/notes.txt"), false, false, true},
                      OpenUrlCase{"UpperCase", QStringLiteral("HTTP://bank.example"), false, false, false},
                      OpenUrlCase{"PasswordField", QStringLiteral("https://bank.example"), true, false, false},
                      OpenUrlCase{"TwoRows", QStringLiteral("https://bank.example"), false, true, false},
                      OpenUrlCase{"NoAddress", QStringLiteral("jane.doe"), false, false, false}),
    [](const ::testing::TestParamInfo<OpenUrlCase> &info) { return std::string(info.param.name); });

TEST_F(TreeOperations, ContextMenusOfferWhatFitsTheSelection)
{
    selectAccount();
    {
        // Each answerer lives in a block of its own, so it is gone before the next menu opens.
        // Without an item to trigger it only closes the menu.
        MenuAnswerer menu;
        showTreeMenu();
        // An account takes no entries below it, so the adding items that Banking offers are
        // missing.
        EXPECT_EQ(menu.items(), QStringList{QStringLiteral("Remove entry")});
    }
    // An empty clipboard leaves "Paste" out; the text set further down brings it in.
    QGuiApplication::clipboard()->clear();
    selectCells({{0, 0}});
    {
        MenuAnswerer menu;
        showTableMenu();
        EXPECT_EQ(menu.items(), (QStringList{QStringLiteral("Insert field"), QStringLiteral("Remove field(s)"),
                                             QStringLiteral("Mark as password field"), QStringLiteral("-"),
                                             QStringLiteral("Copy"), QStringLiteral("Copy for 5 seconds")}));
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Two cells of the same password field count as one kind, so marking is offered, now in the
    // other direction.
    selectCells({{1, 0}, {1, 1}});
    {
        MenuAnswerer menu(QStringLiteral("Mark as normal field"));
        showTableMenu();
        EXPECT_EQ(menu.items(),
                  (QStringList{QStringLiteral("Insert field"), QStringLiteral("Remove field(s)"),
                               QStringLiteral("Mark as normal field"), QStringLiteral("-"), QStringLiteral("Copy"),
                               QStringLiteral("Copy for 5 seconds"), QStringLiteral("Paste")}));
    }
    EXPECT_EQ(displayedValue(1), QStringLiteral("s3cret!"));
    // A normal and a password field: no marking item.
    ASSERT_TRUE(fieldModel()->setData(fieldModel()->index(1, 0), 1, QtGui::FieldTypeRole));
    // Row 1 had become a normal field through the menu above and was just turned back, so the two
    // rows differ in kind.
    selectCells({{0, 1}, {1, 1}});
    {
        MenuAnswerer menu;
        showTableMenu();
        EXPECT_FALSE(menu.items().contains(QStringLiteral("Mark as password field")));
        EXPECT_FALSE(menu.items().contains(QStringLiteral("Mark as normal field")));
    }
    // Nothing selected in the table: no menu.
    table->selectionModel()->clearSelection();
    MenuAnswerer none;
    showTableMenu();
    QTest::qWait(50);
    EXPECT_FALSE(none.answered());
}

TEST_F(TreeOperations, ShowsTheUndoStackInAWindowOfItsOwn)
{
    QAction *const show = action("actionShowUndoStack");
    show->trigger();
    QUndoView *const view = undoView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Undo stack"));
    EXPECT_EQ(view->stack(), undoStack());
    // Qt::Tool consists of several bits and testFlag asks for all of them, so a plain window would
    // not pass.
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::Tool));
    show->trigger();
    EXPECT_FALSE(view->isVisible());
    show->trigger();
    EXPECT_TRUE(view->isVisible());
    // Closing the window directly has to uncheck the action too, or the next trigger would hide a
    // window that is already hidden.
    view->close();
    EXPECT_FALSE(show->isChecked());
}

} // namespace

#include "mainwindowtreeoperations_test.moc"
