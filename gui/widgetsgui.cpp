#include "gui/widgetsgui.h"

#include <iostream>

namespace QtGui {

// Stands in until the windowed front end is built.
int runWidgetsGui(int, char *[], const Basalt::QtGuiArguments &, const QString &)
{
    std::cerr << "The widgets GUI is not available yet.\n";
    return 1;
}

} // namespace QtGui
