// The "Qt settings" dialog of the main window.

#include "gui/mainwindow.h"

#include "widgets/qtguisettings.h"
#include "widgets/settingsdialog.h"

namespace QtGui {

void MainWindow::showSettingsDialog()
{
    if (!settingsDialog) {
        settingsDialog = new Feldspar::SettingsDialog(this);
        if (qtSettings) {
            settingsDialog->setWindowTitle(tr("Qt settings"));
            settingsDialog->showOnlyCategory(qtSettings->createCategory());
        }
    }
    if (settingsDialog->isHidden()) {
        settingsDialog->showNormal();
    } else {
        settingsDialog->activateWindow();
    }
}

} // namespace QtGui
