#pragma once

#include <QString>

namespace Basalt {
class QtGuiArguments;
}

namespace QtGui {

// Runs the widgets GUI on the UTF-8 argument vector and opens fileName when it is not empty;
// returns the exit code of the event loop.
int runWidgetsGui(int argc, char *argv[], const Basalt::QtGuiArguments &qtGuiArguments, const QString &fileName);

} // namespace QtGui
