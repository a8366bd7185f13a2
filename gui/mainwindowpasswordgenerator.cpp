// The main window's password generator dialogs.

#include "gui/mainwindow.h"

namespace QtGui {

void MainWindow::showPassowrdGeneratorDialog() {}

} // namespace QtGui
