#pragma once

// The widgets GUI is a module beside the executable, loaded only when the GUI runs, so that the
// shell's process maps no Qt library. Both sides are built from one tree: the entry's signature is
// checked where it is defined, against this declaration.

namespace Basalt {
class QtGuiArguments;
}

namespace App {

inline constexpr const char *widgetsGuiModuleName = "casketkeeper-qtwidgets.so";
inline constexpr const char *widgetsGuiEntryName = "casketkeeperRunWidgetsGui";

} // namespace App

extern "C" {
// Runs the widgets GUI on the UTF-8 argument vector; fileName (UTF-8) is opened when not null.
// Returns the exit code of the event loop.
using CasketWidgetsGuiEntry = int(int argc, char **argv, const Basalt::QtGuiArguments *arguments, const char *fileName);
CasketWidgetsGuiEntry casketkeeperRunWidgetsGui;
}
