/*
 * Sets up the main window: it joins models, views and delegates, connects the actions to slots,
 * and reads the settings at start and writes them at close. The entry model reaches the tree
 * through a filter model, the field model feeds the table directly, and both models share one undo
 * stack. The constructor and closeEvent use the same settings group and keys, so what one close
 * stores the next start restores. The order in the constructor matters: the stack comes before the
 * models, the models before the connections, and the filter text after them.
 */
#include "gui/mainwindow.h"
#include "gui/ui_mainwindow.h"

#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/fielddelegate.h"
#include "gui/fieldmodel.h"
#include "gui/wholetextdelegate.h"
#include "gui/windowshortcutprecedence.h"
#include "support/applicationidentity.h"
#include "widgets/aboutdialog.h"
#include "widgets/dialogstylesheet.h"
#include "widgets/qtguisettings.h"
#include "widgets/recentmenumanager.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QSettings>
#include <QUndoStack>
#include <QUndoView>

namespace QtGui {

namespace {

// The group, the keys and the three visibility words end up in the user's settings; renaming one
// makes the value stored under the old name go unread.
constexpr const char *settingsGroup = "mainwindow";
constexpr const char *recentEntriesKey = "recententries";
constexpr const char *geometryKey = "geometry";
constexpr const char *stateKey = "state";
constexpr const char *passwordVisibilityKey = "pwvisibility";
constexpr const char *alwaysCreateBackupKey = "alwayscreatebackup";
constexpr const char *accountFilterKey = "accountfilter";
constexpr const char *visibilityAlways = "always";
constexpr const char *visibilityHidden = "hidden";
constexpr const char *visibilityEditing = "editing";
// restoreState() refuses a state saved under another number, so raising this discards stored tool
// bar and dock layouts that no longer fit.
constexpr int stateVersion = 0;

constexpr const char *applicationIcon = ":/icons/hicolor/128x128/apps/casketkeeper.png";

QString windowStyleSheet()
{
    // arg() with two texts replaces both places in one pass, so a percent sign and digit inside
    // the dialog style sheet are not taken for a place to fill.
    return QStringLiteral("%1 #splitter QWidget { background-color: palette(base); color: palette(text); } "
                          "#splitter QWidget *, #splitter QWidget * { background-color: none; } "
                          "#leftWidget { border-right: 1px solid %2; }")
        .arg(Feldspar::dialogStyleSheet(), Feldspar::frameLineColor().name());
}

} // namespace

MainWindow::MainWindow(QSettings &settings, Feldspar::QtGuiSettings *qtSettings, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
    , settings(&settings)
    , qtSettings(qtSettings)
{
    // Creates the widgets and actions that everything below reaches through `ui`, so it has to
    // come first.
    ui->setupUi(this);
    Feldspar::setPaletteStyleSheet(this, windowStyleSheet);
    setSomethingChanged(false);
    updateUiStatus();

    // `settings` is the parameter here, not the member pointer. The group stays open up to the
    // endGroup() at the end; left open, it would prefix the keys of later users of the same
    // object.
    settings.beginGroup(QLatin1String(settingsGroup));

    recentMenuManager = new Feldspar::RecentMenuManager(ui->menuRecent, this);
    recentMenuManager->restore(settings.value(QLatin1String(recentEntriesKey), QStringList()).toStringList());
    connect(recentMenuManager, &Feldspar::RecentMenuManager::fileSelected, this,
            qOverload<const QString &>(&MainWindow::openFile));

    // At a first start both values are missing; the restore calls then get empty arrays, fail and
    // leave the window as setupUi made it. restoreState() finds tool bars and docks by object
    // name, so they must exist already.
    restoreGeometry(settings.value(QLatin1String(geometryKey)).toByteArray());
    restoreState(settings.value(QLatin1String(stateKey)).toByteArray(), stateVersion);

    undoStack = new QUndoStack(this);
    ui->actionUndo->setShortcuts(QKeySequence::Undo);
    ui->actionRedo->setShortcuts(QKeySequence::Redo);

    entryFilterModel = new EntryFilterModel(this);
    ui->treeView->setModel(entryFilterModel);
    ui->treeView->setItemDelegate(new WholeTextDelegate(this));
    fieldModel = new FieldModel(undoStack, this);
    // No proxy may stand between the table and this model: FieldDelegate casts the index's model
    // to FieldModel, and when that fails it shows passwords in clear text while they are edited.
    ui->tableView->setModel(fieldModel);
    ui->tableView->setItemDelegate(new FieldDelegate(this));
    entryFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    entryModel = new EntryModel(undoStack, this);
    entryFilterModel->setSourceModel(entryModel);

    ui->treeView->setFrameShape(QFrame::NoFrame);
    ui->tableView->setFrameShape(QFrame::NoFrame);
    ui->tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->splitter->setSizes({100, 800});

    auto *visibilityGroup = new QActionGroup(this);
    visibilityGroup->setExclusive(true);
    visibilityGroup->addAction(ui->actionShowAlways);
    visibilityGroup->addAction(ui->actionShowOnlyWhenEditing);
    visibilityGroup->addAction(ui->actionHideAlways);
    // setChecked() does not emit triggered(), so the model is told the choice directly in each
    // branch. A missing or unknown word counts as OnlyWhenEditing.
    const QString visibility = settings.value(QLatin1String(passwordVisibilityKey)).toString();
    if (visibility == QLatin1String(visibilityAlways)) {
        ui->actionShowAlways->setChecked(true);
        fieldModel->setPasswordVisibility(PasswordVisibility::Always);
    } else if (visibility == QLatin1String(visibilityHidden)) {
        ui->actionHideAlways->setChecked(true);
        fieldModel->setPasswordVisibility(PasswordVisibility::Never);
    } else {
        ui->actionShowOnlyWhenEditing->setChecked(true);
        fieldModel->setPasswordVisibility(PasswordVisibility::OnlyWhenEditing);
    }

    connect(ui->actionSave, &QAction::triggered, this, &MainWindow::saveFile);
    connect(ui->actionExport, &QAction::triggered, this, &MainWindow::exportFile);
    connect(ui->actionDetails, &QAction::triggered, this, &MainWindow::showFileDetails);
    connect(ui->actionShowContainingDirectory, &QAction::triggered, this, &MainWindow::showContainingDirectory);
    connect(ui->actionClose, &QAction::triggered, this, &MainWindow::closeFile);
    connect(ui->actionCreate, &QAction::triggered, this, qOverload<>(&MainWindow::createFile));
    // Quitting goes through close() and so through closeEvent(), which can still refuse it.
    connect(ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionChangepassword, &QAction::triggered, this, &MainWindow::changePassword);
    connect(ui->actionPasswordGenerator, &QAction::triggered, this, &MainWindow::showPassowrdGeneratorDialog);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::showAboutDialog);
    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::showOpenFileDialog);
    connect(ui->actionSaveAs, &QAction::triggered, this, &MainWindow::showSaveFileDialog);
    connect(ui->actionQtSettings, &QAction::triggered, this, &MainWindow::showSettingsDialog);
    connect(ui->actionAddAccount, &QAction::triggered, this, &MainWindow::addAccount);
    connect(ui->actionAddCategory, &QAction::triggered, this, &MainWindow::addCategory);
    connect(ui->actionRemoveAccount, &QAction::triggered, this, &MainWindow::removeEntry);
    connect(ui->actionInsertRow, &QAction::triggered, this, &MainWindow::insertRow);
    connect(ui->actionRemoveRows, &QAction::triggered, this, &MainWindow::removeRows);
    connect(ui->actionCopyFields, &QAction::triggered, this, &MainWindow::copyFields);
    connect(ui->actionPasteFields, &QAction::triggered, this, &MainWindow::insertFieldsFromClipboard);
    connect(ui->actionUndo, &QAction::triggered, undoStack, &QUndoStack::undo);
    connect(ui->actionRedo, &QAction::triggered, undoStack, &QUndoStack::redo);
    connect(undoStack, &QUndoStack::canUndoChanged, ui->actionUndo, &QAction::setEnabled);
    connect(undoStack, &QUndoStack::canRedoChanged, ui->actionRedo, &QAction::setEnabled);
    connect(visibilityGroup, &QActionGroup::triggered, this, &MainWindow::setPasswordVisibility);
    connect(ui->actionShowUndoStack, &QAction::triggered, this, &MainWindow::showUndoView);
    // setModel() gives the view a new selection model, so this connection must follow it; a later
    // setModel() would need it made again.
    connect(ui->treeView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::accountSelected);
    connect(entryModel, &QAbstractItemModel::dataChanged, this, qOverload<>(&MainWindow::setSomethingChanged));
    connect(fieldModel, &QAbstractItemModel::dataChanged, this, qOverload<>(&MainWindow::setSomethingChanged));
    connect(ui->treeView, &QWidget::customContextMenuRequested, this, &MainWindow::showTreeViewContextMenu);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &MainWindow::showTableViewContextMenu);
    connect(ui->accountFilterLineEdit, &QLineEdit::textChanged, this, &MainWindow::applyFilter);
    connectTreeAndTable();

    ui->actionAlwaysCreateBackup->setChecked(settings.value(QLatin1String(alwaysCreateBackupKey), false).toBool());
    // Set after textChanged is connected, so that applyFilter runs for the restored text as it
    // does for a typed one.
    ui->accountFilterLineEdit->setText(settings.value(QLatin1String(accountFilterKey)).toString());
    ui->centralWidget->installEventFilter(this);
    // A scroll area gets its mouse and drop events on the viewport, so a filter on the table
    // itself would miss them.
    ui->tableView->viewport()->installEventFilter(this);
    // Qt asks the filter installed last first, so the shortcut filter below sees the events of
    // this line edit before the window does.
    ui->accountFilterLineEdit->installEventFilter(this);
    // The filter has the focus after start and after every open: Ctrl+E and Ctrl+U are the window's.
    ui->accountFilterLineEdit->installEventFilter(new WindowShortcutPrecedence(*this, this));

    settings.endGroup();
}

MainWindow::~MainWindow()
{
    // Frees only the structure of pointers; the widgets are children of the window and go with the
    // base class.
    delete ui;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // closeFile() returning false keeps the window open. This comes first, so a refused close has
    // neither closed the undo view nor stored a setting.
    if (storeFile.hasRootEntry() && !closeFile()) {
        event->ignore();
        return;
    }
    if (undoView) {
        undoView->close();
    }

    // Here `settings` is the member pointer to the object given to the constructor, which
    // therefore must live at least until the window has closed.
    settings->beginGroup(QLatin1String(settingsGroup));
    settings->setValue(QLatin1String(geometryKey), saveGeometry());
    settings->setValue(QLatin1String(stateKey), saveState(stateVersion));
    settings->setValue(QLatin1String(recentEntriesKey), recentMenuManager->save());
    settings->setValue(QLatin1String(accountFilterKey), ui->accountFilterLineEdit->text());
    settings->setValue(QLatin1String(alwaysCreateBackupKey), ui->actionAlwaysCreateBackup->isChecked());
    // The inverse of the choice in the constructor: neither of the outer two actions checked means
    // "editing".
    const char *visibility = ui->actionShowAlways->isChecked()   ? visibilityAlways
                             : ui->actionHideAlways->isChecked() ? visibilityHidden
                                                                 : visibilityEditing;
    settings->setValue(QLatin1String(passwordVisibilityKey), QString::fromLatin1(visibility));
    // Closed before qtSettings saves, so that its keys do not land inside the window's group.
    settings->endGroup();

    if (qtSettings) {
        qtSettings->save(*settings);
    }
    event->accept();
}

void MainWindow::showAboutDialog()
{
    // Created on first use and kept as a child of the window; later calls show the same dialog
    // again.
    if (!aboutDialog) {
        aboutDialog = new Feldspar::AboutDialog(this, QString::fromUtf8(Basalt::ApplicationIdentity::website),
                                                tr("A simple password store using AES-256-CBC encryption via OpenSSL."),
                                                QImage(QString::fromLatin1(applicationIcon)));
    }
    aboutDialog->show();
}

} // namespace QtGui
