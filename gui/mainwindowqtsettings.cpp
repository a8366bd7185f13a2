// The "Qt settings" dialog of the main window.

#include "gui/mainwindow.h"

namespace QtGui {

void MainWindow::showSettingsDialog() {}

} // namespace QtGui
