#pragma once

#include <QFont>
#include <QLocale>
#include <QPalette>
#include <QString>

namespace Feldspar {

// The user's choices for the look of the Qt GUI. Each custom… flag says that the user overrides the
// system default for that aspect; the value beside it keeps the last choice while the flag is off.
struct QtGuiSettingsData
{
    QtGuiSettingsData();

    QFont font;
    QPalette palette;
    QString widgetStyle;
    QString styleSheetPath;
    QString iconTheme;
    QLocale defaultLocale; // what "use the system default" means; not stored
    QString localeName;
    QString pluginDirectory;
    QString iconThemeSearchPath;
    bool customFont = false;
    bool customPalette = false;
    bool customWidgetStyle = false;
    bool customStyleSheet = false;
    bool customIconTheme = false;
    bool customLocale = false;
};

} // namespace Feldspar
