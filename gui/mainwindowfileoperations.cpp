// Binding one store file to the main window: open, show, create, save, close, re-key, export, details.

#include "gui/mainwindow.h"
#include "gui/ui_mainwindow.h"

#include "gui/entryfiltermodel.h"
#include "gui/entrymodel.h"
#include "gui/fieldmodel.h"
#include "storefile/cryptoexception.h"
#include "storefile/tree/nodeentry.h"
#include "support/applicationidentity.h"
#include "widgets/desktop.h"
#include "widgets/enterpassworddialog.h"
#include "widgets/recentmenumanager.h"
#include "widgets/richtextpath.h"
#include "widgets/windowtitle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdint>
#include <exception>
#include <ios>
#include <new>
#include <optional>
#include <stdexcept>

namespace QtGui {

namespace {

// Exactly 10,485,760 bytes. openFile compares with a strict greater-than, so a file of just that
// size still loads without the question.
constexpr std::uint64_t bigFileSize = 10 * 1024 * 1024;
// Both timeouts are milliseconds for the status bar. A message shown without one, as in closeFile,
// stays until another replaces it.
constexpr int shortMessageTimeout = 5000;
constexpr int longMessageTimeout = 7000;

QString appName()
{
    return QCoreApplication::applicationName();
}

QString dialogTitleSuffix()
{
    return QLatin1String(" - ") + QString::fromUtf8(Basalt::ApplicationIdentity::name);
}

QString exceptionText(const std::exception &exception)
{
    // The bytes of what() are decoded in the local 8-bit encoding and returned unescaped, so a
    // caller that puts the text into rich text has to escape it first.
    return QString::fromLocal8Bit(exception.what());
}

// Message boxes show their text as given: a path or an error text that happens to look like markup
// must not be rendered as rich text. Rich texts pass Qt::RichText and escape what they insert.
QMessageBox::StandardButton showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    Qt::TextFormat format = Qt::PlainText)
{
    // exec() blocks until the user answers, so code after a call to showBox runs only once the box
    // is gone. Callers rely on this to use the returned button as the answer.
    QMessageBox box(icon, appName(), text, buttons, parent);
    box.setTextFormat(format);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::string utf8(const QString &text)
{
    // The array needs a name: constData() points into it and must stay valid while the string
    // copies the bytes. Passing the size keeps the whole text even if it contains a null
    // character.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A store is bound to its absolute path (symbolic links kept as named): a relative one would name
// another file, or none, once the working directory differs, as it does at the next start for the
// recent-files list.
std::string absolutePath(const QString &path)
{
    // With /home/u as working directory, "lists/a.cskpr" becomes "/home/u/lists/a.cskpr". An empty
    // path is passed on empty because showFile, saveFile and restorePath take emptiness to mean a
    // list that has no file yet.
    return utf8(path.isEmpty() ? path : QFileInfo(path).absoluteFilePath());
}

} // namespace

// True means there is nothing to work on and the user has been told, so callers return at once.
// What counts as open is the root entry, not the path: a store can hold a path after a failed open
// and still have no list.
bool MainWindow::showNoFileOpened()
{
    if (storeFile.hasRootEntry()) {
        return false;
    }
    showBox(this, QMessageBox::Warning, tr("There is no password list opened."));
    return true;
}

void MainWindow::setSomethingChanged()
{
    setSomethingChanged(true);
}

void MainWindow::setSomethingChanged(bool somethingChanged)
{
    // The title is rebuilt only when the mark flips, so repeated edits cost nothing. Code that
    // changes the path or the open flags must therefore call updateWindowTitle itself.
    if (this->somethingChanged != somethingChanged) {
        // The member has to be set first because updateWindowTitle reads it. The parameter hides
        // it, hence the explicit this.
        this->somethingChanged = somethingChanged;
        updateWindowTitle();
    }
}

void MainWindow::updateWindowTitle()
{
    QString text = QString::fromUtf8(storeFile.path().data(), static_cast<qsizetype>(storeFile.path().size()));
    if (Io::hasFlag(openFlags, Io::VellumOpenFlags::ReadOnly)) {
        text += tr(" [read-only]");
    }
    // Without a root entry the state stays None whatever somethingChanged says, which lets
    // closeFile refresh the title before it resets the mark.
    Feldspar::DocumentState state = Feldspar::DocumentState::None;
    if (storeFile.hasRootEntry()) {
        state = somethingChanged ? Feldspar::DocumentState::Modified : Feldspar::DocumentState::Saved;
    }
    setWindowTitle(Feldspar::windowTitle(state, text));
}

void MainWindow::updateUiStatus()
{
    // Everything here follows from the root entry, so this has to run after the store got or lost
    // it, as showFile and closeFile do. Creating, opening and the filter line stay enabled without
    // a list.
    const bool open = storeFile.hasRootEntry();
    ui->actionCreate->setEnabled(true);
    ui->actionOpen->setEnabled(true);
    for (QAction *action : {ui->actionSave, ui->actionSaveAs, ui->actionExport, ui->actionDetails,
                            ui->actionShowContainingDirectory, ui->actionClose, ui->actionChangepassword}) {
        action->setEnabled(open);
    }
    ui->menuEdit->setEnabled(open);
    ui->accountFilterLineEdit->setEnabled(true);
}

Io::VellumSaveFlags MainWindow::saveOptions() const
{
    // Encryption depends solely on whether the store holds a password: with an empty one the flags
    // are just compression and password hashing. writeStore and showFileDetails both use this, so
    // the details describe what a save would write now.
    Io::VellumSaveFlags flags = Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing;
    if (!storeFile.password().empty()) {
        flags |= Io::VellumSaveFlags::Encryption;
    }
    return flags;
}

void MainWindow::setStorePassword(const QString &password)
{
    storeFile.setPassword(utf8(password));
}

bool MainWindow::openFile(const QString &path)
{
    return openFile(path, Io::VellumOpenFlags::None);
}

// Works in two stages. The first binds the path and opens the file; the second checks the size,
// asks for a password if needed, loads the tree and hands over to showFile. A failure or refusal
// in the second stage clears the store, so no half-loaded list remains.
bool MainWindow::openFile(const QString &path, Io::VellumOpenFlags openFlags)
{
    // The root entry is tested first because closeFile warns and returns false when nothing is
    // open, which would block every open from an empty window.
    if (storeFile.hasRootEntry() && !closeFile()) {
        return false;
    }
    storeFile.setPath(absolutePath(path));
    // Kept in the member for the title's read-only marker and for restorePath. The parameter of
    // the same name is what the retries below pass on.
    this->openFlags = openFlags;

    std::optional<QString> openError;
    try {
        storeFile.open(openFlags);
    } catch (const std::ios_base::failure &failure) {
        // A stream error on a writable open leads to one more attempt with ReadOnly added, which
        // lets a file without write permission open. On that attempt the flag is already set, so a
        // second failure is reported and the recursion ends.
        if (!Io::hasFlag(openFlags, Io::VellumOpenFlags::ReadOnly)) {
            return openFile(path, openFlags | Io::VellumOpenFlags::ReadOnly);
        }
        openError = exceptionText(failure);
    } catch (const std::exception &exception) {
        openError = exceptionText(exception);
    }
    if (openError) {
        const QString message =
            tr("An IO error occured when opening the specified file \"%1\": %2").arg(path, *openError);
        ui->statusBar->showMessage(message, shortMessageTimeout);
        showBox(this, QMessageBox::Critical, message);
        return false;
    }

    std::optional<QString> message;
    try {
        // The size is asked before the password, so nobody types a password for a file they then
        // decline to load.
        if (storeFile.size() > bigFileSize &&
            showBox(this, QMessageBox::Warning,
                    tr("The file you want to load seems to be very big. Do you really want to open it?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            storeFile.clear();
            return false;
        }
        if (storeFile.usesEncryption()) {
            Feldspar::EnterPasswordDialog passwordDialog(this);
            passwordDialog.setWindowTitle(tr("Opening file") + dialogTitleSuffix());
            passwordDialog.setInstruction(
                tr("Enter the password to open the file \"%1\"").arg(Feldspar::richTextPath(path)));
            passwordDialog.setPasswordRequired(true);
            if (passwordDialog.exec() != QDialog::Accepted) {
                storeFile.clear();
                return false;
            }
            // An empty password stands for no encryption elsewhere in this class, so it is refused
            // here rather than passed to the load of an encrypted file.
            if (passwordDialog.password().isEmpty()) {
                const QString text = tr("A password is needed to open the file.");
                ui->statusBar->showMessage(text, shortMessageTimeout);
                showBox(this, QMessageBox::Warning, text);
                storeFile.clear();
                return false;
            }
            setStorePassword(passwordDialog.password());
        }
        // The password must already be in the store at this point. The handlers run from specific
        // to general: std::exception last, since it would also catch stream and memory errors and
        // hide their own messages.
        storeFile.load();
    } catch (const Io::CryptoException &exception) {
        message = tr("The file couldn't be decrypted.\nOpenSSL error queue: %1").arg(exceptionText(exception));
    } catch (const std::ios_base::failure &failure) {
        message = exceptionText(failure);
    } catch (const std::bad_alloc &) {
        message = tr("Not enough memory to open the file \"%1\".").arg(path);
    } catch (const std::exception &exception) {
        // Parsing errors, conversion errors and anything else the reader throws.
        message = tr("Unable to parse the file. %1").arg(exceptionText(exception));
    }
    if (message) {
        // Cleared before the box appears, so a retry starts from an empty store and asks for the
        // password again.
        storeFile.clear();
        ui->statusBar->showMessage(*message, shortMessageTimeout);
        if (showBox(this, QMessageBox::Critical, *message, QMessageBox::Cancel | QMessageBox::Retry) ==
            QMessageBox::Retry) {
            // Passes the flags of this attempt, so a retry after the read-only fallback stays
            // read-only.
            return openFile(path, openFlags);
        }
        return false;
    }
    return showFile();
}

bool MainWindow::showFile()
{
    // The field table lets go of its account before the tree model gets another root, so it never
    // shows an account of a tree that is no longer displayed.
    fieldModel->setAccountEntry(nullptr);
    entryModel->setRootEntry(storeFile.rootEntry());
    applyDefaultExpanding(QModelIndex());
    // Only a list with a path can go into the recent files. The list from createFile() without
    // arguments has none and takes the other branch.
    if (!storeFile.path().empty()) {
        recentMenuManager->addEntry(QString::fromUtf8(storeFile.path()));
        ui->statusBar->showMessage(tr("The password list has been load."), shortMessageTimeout);
    } else {
        ui->statusBar->showMessage(tr("A new password list has been created."), shortMessageTimeout);
    }
    updateWindowTitle();
    updateUiStatus();
    // The filter line keeps its text from one list to the next, so the new tree is filtered at
    // once. With text in it, applyFilter expands the whole tree instead of the default categories.
    applyFilter(ui->accountFilterLineEdit->text());
    // Comes last so that nothing done while filling the models counts as an edit.
    setSomethingChanged(false);
    return true;
}

// False means the list is still open or there was none: the user cancelled, the save failed or
// nothing was open. Callers test for a root entry first to tell these apart.
bool MainWindow::closeFile()
{
    if (showNoFileOpened()) {
        return false;
    }
    if (somethingChanged) {
        QMessageBox question(this);
        question.setText(tr("The password file has been modified."));
        question.setInformativeText(tr("Do you want to save the changes before closing?"));
        question.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        question.setDefaultButton(QMessageBox::Save);
        question.setIcon(QMessageBox::Warning);
        switch (question.exec()) {
        case QMessageBox::Save:
            // A failed or cancelled save keeps the list open, as otherwise the changes would be
            // lost.
            if (!saveFile()) {
                return false;
            }
            break;
        case QMessageBox::Discard:
            break;
        // Covers Cancel, which is also what Escape or closing the box yields.
        default:
            return false;
        }
    }
    // Both models must release their entries before the store is cleared, because they point into
    // the tree that the store owns.
    fieldModel->setAccountEntry(nullptr);
    entryModel->setRootEntry(nullptr);
    storeFile.clear();
    ui->statusBar->showMessage(tr("The password list has been closed."));
    updateWindowTitle();
    updateUiStatus();
    setSomethingChanged(false);
    return true;
}

void MainWindow::showOpenFileDialog()
{
    // The current list is closed before the file dialog appears, so cancelling that dialog leaves
    // the window without a list.
    if (storeFile.hasRootEntry() && !closeFile()) {
        return;
    }
    const QString fileName = QFileDialog::getOpenFileName(this, tr("Select a password list"), QString(),
                                                          tr("Casket Keeper files (*.cskpr);;All files (*)"));
    if (!fileName.isEmpty()) {
        openFile(fileName, Io::VellumOpenFlags::None);
    }
}

bool MainWindow::createFile()
{
    if (storeFile.hasRootEntry() && !closeFile()) {
        return false;
    }
    // After a failed open the store still holds that path (and a password typed for it): a new list
    // starts unsaved and unencrypted, so its first save asks for a target and a password.
    storeFile.clear();
    openFlags = Io::VellumOpenFlags::None;
    storeFile.createRootEntry();
    return showFile();
}

void MainWindow::createFile(const QString &path)
{
    createFile(path, QString());
}

// Unlike createFile() without arguments, this creates the file on disk right away. The password is
// only stored here; it takes effect when the list is saved.
void MainWindow::createFile(const QString &path, const QString &password)
{
    if (storeFile.hasRootEntry() && !closeFile()) {
        return;
    }
    storeFile.setPath(absolutePath(path));
    setStorePassword(password);
    openFlags = Io::VellumOpenFlags::None;
    try {
        // The root entry is made only after this succeeded, so a failure leaves the window without
        // an open list.
        storeFile.create();
    } catch (const std::ios_base::failure &failure) {
        // The two-argument arg() fills both places in one pass. A path containing "%2" is thus
        // shown as it is instead of receiving the error text.
        showBox(this, QMessageBox::Critical,
                tr("The file <i>%1</i> couldn't be created: %2")
                    .arg(path.toHtmlEscaped(), exceptionText(failure).toHtmlEscaped()),
                QMessageBox::Ok, Qt::RichText);
        return;
    }
    storeFile.createRootEntry();
    showFile();
}

// On success the store's former path is overwritten. A caller that may have to undo this must copy
// the path beforehand and give it to restorePath, as saveFile and showSaveFileDialog do.
bool MainWindow::askForCreatingFile()
{
    if (showNoFileOpened()) {
        return false;
    }
    const QString fileName =
        QFileDialog::getSaveFileName(this, tr("Select where you want to save the password list"), QString(),
                                     tr("Casket Keeper files (*.cskpr);;All files (*)"));
    if (fileName.isEmpty()) {
        ui->statusBar->showMessage(tr("The file was not be saved."), longMessageTimeout);
        return false;
    }
    // The chosen file is only named here: the save replaces it atomically once it has everything it
    // needs, so a cancelled password question leaves no emptied or new file behind.
    storeFile.setPath(absolutePath(fileName));
    updateWindowTitle();
    return true;
}

void MainWindow::restorePath(const std::string &path)
{
    storeFile.setPath(path);
    // An unsaved list has an empty path and a deleted file cannot be opened, so in both cases only
    // the binding is restored.
    if (!path.empty() && QFile::exists(QString::fromUtf8(path))) {
        try {
            // Opens the file without loading it: the tree in memory, with its unsaved edits,
            // remains the current one. openFlags still holds the old value, since writeStore
            // resets it only after a successful save.
            storeFile.open(openFlags);
        } catch (const std::exception &) {
            // The details stay unavailable until the next save opens the file again.
        }
    }
    updateWindowTitle();
}

// Cancelling is told from the dialog's result, not from an empty text. If an empty password is
// accepted, the save goes ahead unencrypted and the next save asks again.
bool MainWindow::askForPasswordIfNone()
{
    if (!storeFile.password().empty()) {
        return true;
    }
    Feldspar::EnterPasswordDialog passwordDialog(this);
    passwordDialog.setWindowTitle(tr("Saving file") + dialogTitleSuffix());
    passwordDialog.setInstruction(tr("Enter a password to save the file"));
    passwordDialog.setVerificationRequired(true);
    if (passwordDialog.exec() != QDialog::Accepted) {
        ui->statusBar->showMessage(tr("The file hasn't been saved."), longMessageTimeout);
        return false;
    }
    setStorePassword(passwordDialog.password());
    return true;
}

bool MainWindow::saveFile()
{
    if (showNoFileOpened()) {
        return false;
    }
    const QString path = QString::fromUtf8(storeFile.path());
    if (!path.isEmpty() && QFile::exists(path)) {
        return writeStore(ui->actionAlwaysCreateBackup->isChecked());
    }
    // A new list, or its file was deleted meanwhile: choose the target, then the password, then write.
    const std::string previousPath = storeFile.path();
    // A cancelled dialog has not touched the path, so there is nothing to restore here.
    if (!askForCreatingFile()) {
        return false;
    }
    if (!writeStore(false)) {
        // Nothing was written: the list stays bound to where it was (unsaved, or its old path).
        restorePath(previousPath);
        return false;
    }
    return true;
}

bool MainWindow::writeStore(bool backUpFirst)
{
    // The password first: a save cancelled at its question must not have replaced the backup.
    if (!askForPasswordIfNone()) {
        return false;
    }
    if (backUpFirst) {
        try {
            // A failed backup ends the save before the existing file is touched.
            storeFile.createBackup();
        } catch (const std::ios_base::failure &failure) {
            const QString message =
                tr("An IO error occured when making the backup file: %1").arg(exceptionText(failure));
            showBox(this, QMessageBox::Critical, message);
            ui->statusBar->showMessage(message, longMessageTimeout);
            return false;
        }
    }
    std::optional<QString> message;
    try {
        // CreateIfMissing is needed for a target that was only chosen in the dialog and does not
        // exist yet.
        storeFile.save(saveOptions() | Io::VellumSaveFlags::CreateIfMissing);
    } catch (const Io::CryptoException &exception) {
        message = tr("The password list couldn't be saved due to encryption failure.\nOpenSSL error queue: %1")
                      .arg(exceptionText(exception));
    } catch (const std::ios_base::failure &failure) {
        message = exceptionText(failure);
    } catch (const std::bad_alloc &) {
        message = tr("Not enough memory to save the file \"%1\".").arg(QString::fromUtf8(storeFile.path()));
    } catch (const std::exception &exception) {
        // A missing root, oversized headers, a tree beyond the loader's limits or a compression failure.
        message = exceptionText(exception);
    }
    if (message) {
        ui->statusBar->showMessage(*message, shortMessageTimeout);
        showBox(this, QMessageBox::Critical, *message);
        return false;
    }
    // After a successful save the list counts as writable and unmodified, so a list opened
    // read-only and saved elsewhere loses its marker. The fields are set directly so that the
    // title is rebuilt once for both. If neither changes, the title is already right, as
    // askForCreatingFile refreshed it for a new path.
    if (Io::hasFlag(openFlags, Io::VellumOpenFlags::ReadOnly) || somethingChanged) {
        openFlags = Io::VellumOpenFlags::None;
        somethingChanged = false;
        updateWindowTitle();
    }
    // Reached only after a successful save, so a target that could not be written does not enter
    // the recent files.
    recentMenuManager->addEntry(QString::fromUtf8(storeFile.path()));
    ui->statusBar->showMessage(tr("The password list has been saved."), shortMessageTimeout);
    return true;
}

void MainWindow::showSaveFileDialog()
{
    if (!storeFile.hasRootEntry()) {
        showBox(this, QMessageBox::Warning, tr("There is no password list opened."));
        return;
    }
    const std::string previousPath = storeFile.path();
    if (!askForCreatingFile()) {
        return;
    }
    // No backup here: the target did not hold this store, so a copy of it would be no backup of ours.
    if (!writeStore(false)) {
        restorePath(previousPath);
    }
}

// Changes only the password held in memory. The file on disk keeps its old one until the next
// save, which is why both accepted cases mark the list as changed.
void MainWindow::changePassword()
{
    if (showNoFileOpened()) {
        return;
    }
    Feldspar::EnterPasswordDialog passwordDialog(this);
    passwordDialog.setWindowTitle(tr("Changing password") + dialogTitleSuffix());
    passwordDialog.setVerificationRequired(true);
    QString message;
    if (passwordDialog.exec() != QDialog::Accepted) {
        message = tr("You aborted. The old password will still be used when saving the file next time.");
    } else if (!passwordDialog.password().isEmpty()) {
        setStorePassword(passwordDialog.password());
        setSomethingChanged(true);
        message = tr("The new password will be used next time you save the file.");
    } else {
        setStorePassword(QString());
        setSomethingChanged(true);
        message = tr("You didn't enter a password. <strong>No encryption</strong> will be used when saving the file "
                     "next time.");
    }
    // Rich text is needed for the emphasis in one of the messages. None of them inserts outside
    // text, so nothing has to be escaped.
    showBox(this, QMessageBox::Warning, message, QMessageBox::Ok, Qt::RichText);
}

void MainWindow::exportFile()
{
    if (showNoFileOpened()) {
        return;
    }
    const QString fileName =
        QFileDialog::getSaveFileName(this, appName(), QString(), tr("Plain text document (*.txt);;All files (*.*)"));
    if (fileName.isEmpty()) {
        return;
    }
    try {
        // The export does not rebind the store: its path, password and changed mark stay, and the
        // next save still goes to the list's own file.
        storeFile.exportToTextfile(utf8(fileName));
    } catch (const std::exception &exception) {
        const QString message =
            tr("An IO error occurred when exporting the password list: %1").arg(exceptionText(exception));
        ui->statusBar->showMessage(message, shortMessageTimeout);
        showBox(this, QMessageBox::Critical, message);
        return;
    }
    ui->statusBar->showMessage(tr("The password list has been exported."), shortMessageTimeout);
}

void MainWindow::showFileDetails()
{
    // A list that was never saved has no open file to describe, so the request ends without a
    // message.
    if (!storeFile.fileStream().is_open()) {
        return;
    }
    QString summary;
    try {
        summary = QString::fromUtf8(storeFile.summary(saveOptions()));
    } catch (const std::exception &exception) {
        showBox(this, QMessageBox::Critical, exceptionText(exception));
        return;
    }
    QMessageBox details;
    details.setWindowTitle(tr("File details"));
    details.setIcon(QMessageBox::NoIcon);
    details.setTextFormat(Qt::RichText);
    details.setText(summary);
    details.exec();
}

void MainWindow::showContainingDirectory()
{
    if (showNoFileOpened()) {
        return;
    }
    if (storeFile.path().empty()) {
        showBox(this, QMessageBox::Warning, tr("The currently opened file hasn't been saved yet."));
        return;
    }
    // Only the directory has to exist, not the file: for "/home/u/a.cskpr" it is "/home/u". If it
    // is gone, nothing is opened.
    const QDir directory = QFileInfo(QString::fromUtf8(storeFile.path())).dir();
    if (directory.exists()) {
        Feldspar::openPathInDesktop(directory.absolutePath());
    }
}

} // namespace QtGui
