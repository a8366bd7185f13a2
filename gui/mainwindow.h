#pragma once

#include "gui/storefiledrop.h"
#include "storefile/tree/entry.h"
#include "storefile/tree/field.h"
#include "storefile/vellum.h"
#include "storefile/vellumflags.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QPoint>
#include <QString>

#include <string>

class QAction;
class QCloseEvent;
class QDropEvent;
class QEvent;
class QSettings;
class QUndoStack;
class QUndoView;

namespace Feldspar {
class AboutDialog;
class QtGuiSettings;
class RecentMenuManager;
class SettingsDialog;
} // namespace Feldspar

namespace QtGui {

class EntryFilterModel;
class EntryModel;
class FieldModel;
class Ui_MainWindow;

// The GUI's one main window: the entry tree and the field table of one store file, its menus and
// actions. It owns the store file; settings and qtSettings belong to the caller and outlive it.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(QSettings &settings, Feldspar::QtGuiSettings *qtSettings, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens path with openFlags; returns whether the store was opened.
    bool openFile(const QString &path, Io::VellumOpenFlags openFlags);

public slots:
    bool openFile(const QString &path);
    void createFile(const QString &path, const QString &password);
    void createFile(const QString &path);
    bool createFile();
    void changePassword();
    bool saveFile();
    void exportFile();
    bool closeFile();
    void showOpenFileDialog();
    void showSaveFileDialog();
    void showSettingsDialog();
    void showAboutDialog();
    void showPassowrdGeneratorDialog();
    void showUndoView();

private slots:
    bool showFile();
    void addAccount();
    void addCategory();
    void addEntry(Io::EntryType type);
    void removeEntry();
    void applyFilter(const QString &filterText);
    void accountSelected(const QModelIndex &selected, const QModelIndex &);
    void insertRow();
    void removeRows();
    void markAsPasswordField();
    void markAsNormalField();
    void setFieldType(Io::FieldType fieldType);
    void setPasswordVisibility(QAction *selectedAction);
    QString selectedFieldsString();
    void insertFields(const QString &fieldsString);
    void copyFieldsForXMilliSeconds(int x = 5000);
    void copyFields();
    void insertFieldsFromClipboard();
    void showTreeViewContextMenu(QPoint pos);
    void showTableViewContextMenu(QPoint pos);
    void showFileDetails();
    void showContainingDirectory();
    void setSomethingChanged();
    void setSomethingChanged(bool somethingChanged);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool showNoFileOpened();
    bool askForCreatingFile();
    void updateWindowTitle();
    void updateUiStatus();
    Io::VellumSaveFlags saveOptions() const;
    bool showNoAccount();
    void applyDefaultExpanding(const QModelIndex &parent);
    // Clears the tree's current row (with the usual signals) when the filter is about to hide it.
    void releaseCurrentEntryToBeHidden();
    // Empties the field table when its account is not the tree's current entry any more.
    void releaseAccountNotCurrent();
    // Keeps the store's changed mark, the field table and the tree's current entry in step with
    // edits, undo and redo included.
    void connectTreeAndTable();
    void releaseRemovedAccount(const QModelIndex &parent, int first, int last);
    void selectFieldTableAccount();
    // Accepts a drag event that offers a store file to open, and opens it once dropped; false for
    // one that offers none.
    bool acceptStoreFileDrag(QDropEvent &drop, StoreFileAddress address);

    // Through the store's own setter, which wipes the password it replaces.
    void setStorePassword(const QString &password);
    // Asks for a password when the store has none; false when the user cancelled.
    bool askForPasswordIfNone();
    // A save in its order, with every message of a save: the password question when the store has
    // none, the backup copy when backUpFirst, then the atomic save. False when any step was cancelled
    // or failed; nothing is written after a cancelled question.
    bool writeStore(bool backUpFirst);
    // Binds the store to path again after a save to another target wrote nothing.
    void restorePath(const std::string &path);

    Ui_MainWindow *ui;
    Io::Vellum storeFile;
    FieldModel *fieldModel = nullptr;
    EntryModel *entryModel = nullptr;
    EntryFilterModel *entryFilterModel = nullptr;
    QUndoStack *undoStack = nullptr;
    QUndoView *undoView = nullptr;
    StoreFileDrag storeFileDrag;
    bool somethingChanged = false;
    Io::VellumOpenFlags openFlags = Io::VellumOpenFlags::None;
    Feldspar::RecentMenuManager *recentMenuManager = nullptr;
    Feldspar::AboutDialog *aboutDialog = nullptr;
    QSettings *settings;
    Feldspar::QtGuiSettings *qtSettings;
    Feldspar::SettingsDialog *settingsDialog = nullptr;
};

} // namespace QtGui
