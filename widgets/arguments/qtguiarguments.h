#pragma once

#include "support/argument.h"

namespace Basalt {

// The two Qt front-end arguments with their options, without Qt: the executable builds and parses
// them, and only the GUI module puts them into effect (Feldspar::applyArguments, widgets/applyarguments.h).
class QtGuiArguments
{
public:
    QtGuiArguments();
    QtGuiArguments(const QtGuiArguments &) = delete;
    QtGuiArguments &operator=(const QtGuiArguments &) = delete;

    Argument &qtWidgetsGuiArg() { return m_qtWidgetsGui; }
    Argument &qtQuickGuiArg() { return m_qtQuickGui; }
    const Argument &qtWidgetsGuiArg() const { return m_qtWidgetsGui; }
    const Argument &qtQuickGuiArg() const { return m_qtQuickGui; }

    const Argument &langArg() const { return m_lang; }
    const Argument &widgetsStyleArg() const { return m_widgetsStyle; }
    const Argument &iconThemeArg() const { return m_iconTheme; }
    const Argument &fontArg() const { return m_font; }
    const Argument &libraryPathsArg() const { return m_libraryPaths; }
    const Argument &sceneGraphRenderLoopArg() const { return m_sceneGraphRenderLoop; }

private:
    Argument m_qtWidgetsGui;
    Argument m_qtQuickGui;
    Argument m_lang;
    Argument m_qmlDebugger;
    Argument m_widgetsStyle;
    Argument m_qqc2Style;
    Argument m_iconTheme;
    Argument m_font;
    Argument m_libraryPaths;
    Argument m_platformTheme;
    Argument m_sceneGraphRenderLoop;
};

} // namespace Basalt
