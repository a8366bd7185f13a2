// The main window's password generator dialogs.

#include "gui/mainwindow.h"

#include "gui/passwordgeneratordialog.h"

namespace QtGui {

void MainWindow::showPassowrdGeneratorDialog()
{
    // Each call gives a dialog of its own, which deletes itself when closed.
    auto *const dialog = new PasswordGeneratorDialog(this);
    dialog->show();
}

} // namespace QtGui
