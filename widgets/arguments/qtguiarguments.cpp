// The argument tree is built without Qt: the shell's process never loads the toolkit, and only the
// GUI module puts the options into effect (widgets/applyarguments.cpp).
#include "widgets/arguments/qtguiarguments.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Basalt {

// Builds the tree in three steps: the initialisers name the arguments and give their help texts,
// option describes the values they take, and the setChildArguments calls place them below the two
// user interface operations. applyArguments later reads most of the options; qmljsdebugger,
// qqc2-style and platformtheme are not among them.
QtGuiArguments::QtGuiArguments()
    : m_qtWidgetsGui("qt-widgets-gui", 'g', "shows a Qt widgets based graphical user interface")
    , m_qtQuickGui("qt-quick-gui", 'q', "shows a Qt quick based graphical user interface")
    , m_lang("lang", 'l', "sets the language for the Qt GUI")
    , m_qmlDebugger("qmljsdebugger", 'q', "enables QML debugging (see https://doc.qt.io/qt-6/qtquick-debugging.html)")
    , m_widgetsStyle("widgets-style", '\0', "sets the Qt Widgets style")
    , m_qqc2Style("qqc2-style", '\0', "sets the Qt Quick Controls 2 style")
    , m_iconTheme("icon-theme", '\0', "sets the icon theme and additional theme search paths for the Qt GUI")
    , m_font("font", '\0', "sets the font family and size (point) for the Qt GUI")
    , m_libraryPaths("library-paths", '\0',
                     "sets the list of directories to search when loading libraries (all existing paths will be "
                     "deleted)")
    , m_platformTheme("platformtheme", '\0', "specifies the Qt platform theme to be used")
    , m_sceneGraphRenderLoop("scene-graph-render-loop", '\0',
                             "sets the loop for the Qt Quick Scene Graph OpenGL Renderer")
{
    m_qtWidgetsGui.flags = ArgumentFlag::Positional | ArgumentFlag::Operation;
    m_qtQuickGui.flags = ArgumentFlag::Operation;

    // Sets everything the options have in common. The flags are assigned, not added to, so a flag
    // set on an option before this call would be lost. The texts are passed as plain pointers,
    // which string literals satisfy for the whole run.
    const auto option = [](Argument &argument, std::vector<const char *> valueNames, std::uint64_t valueCount,
                           const char *environmentVariable = nullptr, const char *completionValues = nullptr) {
        argument.valueNames = std::move(valueNames);
        argument.requiredValueCount = valueCount;
        argument.environmentVariable = environmentVariable;
        argument.completionValues = completionValues;
        argument.flags = ArgumentFlag::Combinable;
    };
    option(m_lang, {"language"}, 1);
    option(m_qmlDebugger, {"port:<port_from>[,port_to][,host:<ip address>][,block]"}, 1);
    option(m_widgetsStyle, {"breeze/cleanlooks/fusion/kvantum/oxygen/adwaita/windows/..."}, 1, "QT_STYLE_OVERRIDE");
    option(m_qqc2Style, {"default/material/universal/org.kde.desktop/..."}, 1, "QT_QUICK_CONTROLS_STYLE");
    // The last text names two variables for the reader and is no variable name itself, so it can
    // not be looked up in the environment; applyArguments reads both variables on its own.
    option(m_iconTheme, {"theme name", "search path 1", "search path 2"}, Argument::anyValueCount,
           "ICON_THEME_SEARCH_PATH and ICON_THEME");
    // The order matters: applyArguments takes the first value as the family and the last as the
    // size.
    option(m_font, {"name", "size"}, 2);
    option(m_libraryPaths, {"path 1", "path 2"}, Argument::anyValueCount);
    option(m_platformTheme, {"qt5ct/kde/..."}, 1, "QT_QPA_PLATFORMTHEME", "kde gnome qt6ct");
    // applyArguments also writes the chosen loop to the variable named here, so changing the name
    // changes what Qt gets to see.
    option(m_sceneGraphRenderLoop, {"basic/windows/threaded"}, 1, "QSG_RENDER_LOOP", "basic windows threaded");

    // The shared options are the same objects below both operations, passed as pointers to
    // members, so they must live as long as the tree is used. Only the style options and the
    // render loop belong to one interface alone.
    m_qtWidgetsGui.setChildArguments(
        {&m_lang, &m_qmlDebugger, &m_widgetsStyle, &m_iconTheme, &m_font, &m_libraryPaths, &m_platformTheme});
    m_qtQuickGui.setChildArguments({&m_lang, &m_qmlDebugger, &m_qqc2Style, &m_iconTheme, &m_font, &m_libraryPaths,
                                    &m_platformTheme, &m_sceneGraphRenderLoop});
}

} // namespace Basalt
