#include "widgets/qtguiarguments.h"

#include "support/consolephrase.h"
#include "support/conversionexception.h"
#include "support/strings.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>

namespace Basalt {

namespace {

// Both variables are read only when the icon theme option is absent. The search path is taken
// whole, as one directory.
constexpr const char *iconThemeSearchPathVariable = "ICON_THEME_SEARCH_PATH";
constexpr const char *iconThemeVariable = "ICON_THEME";
constexpr const char *embeddedIconThemes = ":/icons";
// Relative to the executable's directory, never the working directory: themes planted where the user
// happens to start the program must not be picked up.
constexpr const char *relativeIconThemes = "../share/icons";
// Not "default": Debian's /usr/share/icons/default (the cursor theme, inheriting Adwaita) would shadow
// a theme of that name. Its embedded index.theme inherits the embedded Breeze.
constexpr const char *fallbackIconTheme = "casketkeeper-default";
// What Qt's generic theme reports without a desktop environment.
constexpr const char *genericIconTheme = "hicolor";
constexpr const char *fallbackFontFamily = "Segoe UI";
constexpr int fallbackPointSize = 9;

void warn(const char *message)
{
    std::cerr << ConsolePhrase::Warning << message << ConsolePhrase::EndFlush;
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Starts at index first: the values "a", "b", "c" with first 1 give "b" and "c". A start beyond
// the end gives an empty list.
QStringList valuesFrom(const std::vector<const char *> &values, std::size_t first = 0)
{
    QStringList list;
    for (std::size_t i = first; i < values.size(); ++i) {
        list << fromUtf8(values[i]);
    }
    return list;
}

// Blanks are allowed anywhere, a '-' only in front. A size beyond int is no number either.
std::optional<int> readPointSize(const char *text)
{
    while (*text == ' ') {
        ++text;
    }
    const bool negative = *text == '-';
    if (negative) {
        ++text;
    }
    std::int64_t size = 0;
    bool overflow = false;
    try {
        for (; *text; ++text) {
            if (*text == ' ') {
                continue;
            }
            const int digit = digitValue(*text, 10);
            // Once the size is too large it no longer grows, so a long run of digits cannot
            // overflow the 64-bit value; the remaining characters are still checked. The limit
            // applies before the sign: 2147483648 is rejected with or without a '-'.
            if (!overflow) {
                size = size * 10 + digit;
                overflow = size > std::numeric_limits<int>::max();
            }
        }
    } catch (const ConversionException &) {
        return std::nullopt;
    }
    if (overflow) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -size : size);
}

} // namespace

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
    option(m_iconTheme, {"theme name", "search path 1", "search path 2"}, Argument::anyValueCount,
           "ICON_THEME_SEARCH_PATH and ICON_THEME");
    option(m_font, {"name", "size"}, 2);
    option(m_libraryPaths, {"path 1", "path 2"}, Argument::anyValueCount);
    option(m_platformTheme, {"qt5ct/kde/..."}, 1, "QT_QPA_PLATFORMTHEME", "kde gnome qt6ct");
    option(m_sceneGraphRenderLoop, {"basic/windows/threaded"}, 1, "QSG_RENDER_LOOP", "basic windows threaded");

    m_qtWidgetsGui.setChildArguments(
        {&m_lang, &m_qmlDebugger, &m_widgetsStyle, &m_iconTheme, &m_font, &m_libraryPaths, &m_platformTheme});
    m_qtQuickGui.setChildArguments({&m_lang, &m_qmlDebugger, &m_qqc2Style, &m_iconTheme, &m_font, &m_libraryPaths,
                                    &m_platformTheme, &m_sceneGraphRenderLoop});
}

void QtGuiArguments::applyArguments(bool customFontSet) const
{
    if (m_lang.isPresent() && !m_lang.occurrences.front().values.empty()) {
        // Changes the locale only for QLocale objects that are default-constructed later.
        QLocale::setDefault(QLocale(fromUtf8(m_lang.occurrences.front().values.front())));
    }

    if (m_widgetsStyle.isPresent() && !m_widgetsStyle.occurrences.front().values.empty()) {
        if (QStyle *style = QStyleFactory::create(fromUtf8(m_widgetsStyle.occurrences.front().values.front()))) {
            QApplication::setStyle(style);
        } else {
            warn("Can not find the specified Qt Widgets style.");
        }
    }

    if (!m_iconTheme.isPresent()) {
        if (qEnvironmentVariableIsSet(iconThemeSearchPathVariable)) {
            QIcon::setThemeSearchPaths(
                {QString::fromUtf8(qgetenv(iconThemeSearchPathVariable)), QString::fromLatin1(embeddedIconThemes)});
        } else {
            // Qt's own paths stay in front and the embedded themes come last, so an installed
            // theme is found before an embedded one of the same name.
            QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                                       << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                                          QLatin1String(relativeIconThemes))
                                       << QString::fromLatin1(embeddedIconThemes));
        }
        if (qEnvironmentVariableIsSet(iconThemeVariable)) {
            QIcon::setThemeName(QString::fromUtf8(qgetenv(iconThemeVariable)));
        }
    } else {
        const std::vector<const char *> &values = m_iconTheme.occurrences.front().values;
        if (!values.empty()) {
            QIcon::setThemeName(fromUtf8(values.front()));
        }
        // The first value is the theme's name, the others are search paths. With a name alone the
        // present paths stay.
        if (values.size() >= 2) {
            QIcon::setThemeSearchPaths(valuesFrom(values, 1) << QString::fromLatin1(embeddedIconThemes));
        }
    }
    // Comes after both branches, so it sees the final name, whether that came from the option, the
    // environment or the platform.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String(genericIconTheme)) {
        QIcon::setThemeName(QString::fromLatin1(fallbackIconTheme));
    }

    if (m_font.isPresent() && !m_font.occurrences.front().values.empty()) {
        const std::vector<const char *> &values = m_font.occurrences.front().values;
        QFont font = QGuiApplication::font();
        font.setFamily(fromUtf8(values.front()));
        // The last value is the size. When it cannot be read, the new family is still applied with
        // the application's present size.
        if (const std::optional<int> pointSize = readPointSize(values.back())) {
            font.setPointSize(*pointSize);
        } else {
            warn("The specified font size is no number and will be ignored.");
        }
        // customFontSet matters only without a font option: it keeps the fallback font from
        // replacing one chosen elsewhere.
        QGuiApplication::setFont(font);
    } else if (!customFontSet) {
        QGuiApplication::setFont(QFont(QString::fromLatin1(fallbackFontFamily), fallbackPointSize));
    }

    if (m_libraryPaths.isPresent()) {
        QCoreApplication::setLibraryPaths(valuesFrom(m_libraryPaths.occurrences.front().values));
    }

    if (m_sceneGraphRenderLoop.isPresent()) {
        // Without a value the variable is left untouched; otherwise it is set for code of this
        // process that reads it later.
        if (const char *loop = m_sceneGraphRenderLoop.firstValueOrEnvironment()) {
            qputenv(m_sceneGraphRenderLoop.environmentVariable, QByteArray(loop));
        }
    }
}

} // namespace Basalt
