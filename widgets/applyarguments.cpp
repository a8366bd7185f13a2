/*
 * Turns the parsed GUI options into calls on Qt's application-wide state: locale, widget style,
 * icon theme, font, library paths and the render loop's environment variable. The options are
 * handled one after the other, and an absent one leaves its setting alone, except that icon theme
 * and font then have defaults of their own. An unknown style or an unreadable font size only
 * prints a warning, and the remaining options still take effect. The application object must exist
 * first, as its directory and present font are read here.
 */
#include "widgets/applyarguments.h"

#include "widgets/arguments/qtguiarguments.h"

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

namespace Feldspar {

namespace {

using Basalt::Argument;
using Basalt::ConsolePhrase;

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

// Starts at index first, so that a leading value with another meaning can be left out; the list is
// empty when first is not below the number of values.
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
        // For " 1 0" the leading blank is already gone: size becomes 1, the inner blank is
        // skipped, and 1 * 10 + 0 gives 10.
        for (; *text; ++text) {
            if (*text == ' ') {
                continue;
            }
            const int digit = Basalt::digitValue(*text, 10);
            // Digits after an overflow are still checked but no longer added. Size was at most
            // 2147483647 before the last step, so it stays below 2147483647 * 10 + 10, which 64
            // bits hold easily.
            if (!overflow) {
                size = size * 10 + digit;
                overflow = size > std::numeric_limits<int>::max();
            }
        }
    } catch (const Basalt::ConversionException &) {
        return std::nullopt;
    }
    if (overflow) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -size : size);
}

} // namespace

void applyArguments(const Basalt::QtGuiArguments &arguments, bool customFontSet)
{
    const Argument &lang = arguments.langArg();
    const Argument &widgetsStyle = arguments.widgetsStyleArg();
    const Argument &iconTheme = arguments.iconThemeArg();
    const Argument &fontOption = arguments.fontArg();
    const Argument &libraryPaths = arguments.libraryPathsArg();
    const Argument &sceneGraphRenderLoop = arguments.sceneGraphRenderLoopArg();

    // The values come from the first occurrence of the option; an occurrence without values
    // changes nothing. The new default applies to QLocale objects constructed without a locale
    // from here on.
    if (lang.isPresent() && !lang.occurrences.front().values.empty()) {
        QLocale::setDefault(QLocale(fromUtf8(lang.occurrences.front().values.front())));
    }

    if (widgetsStyle.isPresent() && !widgetsStyle.occurrences.front().values.empty()) {
        // create returns null for a name no style plugin or built-in style answers to. Otherwise
        // setStyle takes ownership of the new style.
        if (QStyle *style = QStyleFactory::create(fromUtf8(widgetsStyle.occurrences.front().values.front()))) {
            QApplication::setStyle(style);
        } else {
            warn("Can not find the specified Qt Widgets style.");
        }
    }

    if (!iconTheme.isPresent()) {
        // The two environment variables count only without the option. The search path variable is
        // taken as one directory and replaces Qt's own paths, while without it those paths are
        // kept and extended. The embedded themes come last either way, so themes on disk are found
        // first.
        if (qEnvironmentVariableIsSet(iconThemeSearchPathVariable)) {
            QIcon::setThemeSearchPaths(
                {QString::fromUtf8(qgetenv(iconThemeSearchPathVariable)), QString::fromLatin1(embeddedIconThemes)});
        } else {
            QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                                       << QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                                          QLatin1String(relativeIconThemes))
                                       << QString::fromLatin1(embeddedIconThemes));
        }
        if (qEnvironmentVariableIsSet(iconThemeVariable)) {
            QIcon::setThemeName(QString::fromUtf8(qgetenv(iconThemeVariable)));
        }
    } else {
        const std::vector<const char *> &values = iconTheme.occurrences.front().values;
        if (!values.empty()) {
            QIcon::setThemeName(fromUtf8(values.front()));
        }
        if (values.size() >= 2) {
            // The values "breeze", "/a" and "/b" select the theme breeze and search "/a", "/b" and
            // then the embedded themes; with the name alone the present search paths stay.
            QIcon::setThemeSearchPaths(valuesFrom(values, 1) << QString::fromLatin1(embeddedIconThemes));
        }
    }
    // This has to follow both branches: themeName reports the platform's theme when none was set
    // above, and only an empty or generic result is replaced.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String(genericIconTheme)) {
        QIcon::setThemeName(QString::fromLatin1(fallbackIconTheme));
    }

    if (fontOption.isPresent() && !fontOption.occurrences.front().values.empty()) {
        const std::vector<const char *> &values = fontOption.occurrences.front().values;
        QFont font = QGuiApplication::font();
        font.setFamily(fromUtf8(values.front()));
        // The option is declared with two values, family and size, so the last one is the size.
        // When it can not be read, the family still applies at the present font's size.
        if (const std::optional<int> pointSize = readPointSize(values.back())) {
            font.setPointSize(*pointSize);
        } else {
            warn("The specified font size is no number and will be ignored.");
        }
        QGuiApplication::setFont(font);
    } else if (!customFontSet) {
        // Reached only when neither the command line nor the stored settings chose a font.
        QGuiApplication::setFont(QFont(QString::fromLatin1(fallbackFontFamily), fallbackPointSize));
    }

    if (libraryPaths.isPresent()) {
        // This replaces the whole list of library paths instead of adding to it.
        QCoreApplication::setLibraryPaths(valuesFrom(libraryPaths.occurrences.front().values));
    }

    if (sceneGraphRenderLoop.isPresent()) {
        if (const char *loop = sceneGraphRenderLoop.firstValueOrEnvironment()) {
            // Qt Quick takes its render loop from the environment, so a value given on the command
            // line has to be put there, before the first Qt Quick window needs it.
            qputenv(sceneGraphRenderLoop.environmentVariable, QByteArray(loop));
        }
    }
}

} // namespace Feldspar
