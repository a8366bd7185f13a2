/*
 * Exports the C-linkage entry point through which the executable starts the widgets GUI once it
 * has loaded this module.
 */
#include "app/widgetsguimodule.h"

#include "gui/widgetsgui.h"

#include <QString>

extern "C" __attribute__((visibility("default"))) int
casketkeeperRunWidgetsGui(int argc, char **argv, const Basalt::QtGuiArguments *arguments, const char *fileName)
{
    return QtGui::runWidgetsGui(argc, argv, *arguments, fileName ? QString::fromUtf8(fileName) : QString());
}
