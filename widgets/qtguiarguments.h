#pragma once

#include "support/argument.h"

namespace Basalt {

// The two Qt front-end arguments with their options, and what those options do to the running
// application.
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

    // Puts the given options into effect on the existing QApplication. customFontSet tells whether
    // the stored settings chose a font already. Never throws.
    void applyArguments(bool customFontSet) const;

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
