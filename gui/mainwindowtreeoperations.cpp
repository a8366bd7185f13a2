// The entry tree and the field table: adding and removing entries and fields, field types, the
// password visibility, the clipboard, the context menus, the undo window and dropped files.

#include "gui/mainwindow.h"
#include "gui/ui_mainwindow.h"

#include <QEvent>
#include <QTimerEvent>

namespace QtGui {

bool MainWindow::showNoAccount()
{
    return false;
}

void MainWindow::addAccount() {}

void MainWindow::addCategory() {}

void MainWindow::addEntry(Io::EntryType) {}

void MainWindow::removeEntry() {}

void MainWindow::insertRow() {}

void MainWindow::removeRows() {}

void MainWindow::markAsPasswordField() {}

void MainWindow::markAsNormalField() {}

void MainWindow::setFieldType(Io::FieldType) {}

void MainWindow::setPasswordVisibility(QAction *) {}

QString MainWindow::selectedFieldsString()
{
    return QString();
}

void MainWindow::insertFields(const QString &) {}

void MainWindow::copyFieldsForXMilliSeconds(int) {}

void MainWindow::copyFields() {}

void MainWindow::insertFieldsFromClipboard() {}

void MainWindow::showTreeViewContextMenu(QPoint) {}

void MainWindow::showTableViewContextMenu(QPoint) {}

void MainWindow::clearClipboard() {}

void MainWindow::showUndoView() {}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    QMainWindow::timerEvent(event);
}

} // namespace QtGui
