#include "widgets/qtguisettings.h"

#include "widgets/optioncategory.h"
#include "widgets/qtappearanceoptionpage.h"
#include "widgets/qtenvoptionpage.h"
#include "widgets/qtlanguageoptionpage.h"
#include "widgets/stylesheetfile.h"
#include "widgets/translations.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>
#include <QStyle>

namespace Feldspar {

namespace {

constexpr const char *group = "qt";
constexpr const char *fontKey = "font";
constexpr const char *customFontKey = "customfont";
constexpr const char *paletteKey = "palette";
constexpr const char *customPaletteKey = "custompalette";
constexpr const char *widgetStyleKey = "widgetstyle";
constexpr const char *customWidgetStyleKey = "customwidgetstyle";
constexpr const char *styleSheetPathKey = "stylesheetpath";
constexpr const char *customStyleSheetKey = "customstylesheet";
constexpr const char *iconThemeKey = "icontheme";
constexpr const char *customIconThemeKey = "customicontheme";
constexpr const char *localeKey = "locale";
constexpr const char *customLocaleKey = "customlocale";
constexpr const char *pluginDirectoryKey = "plugindir";
constexpr const char *iconThemeSearchPathKey = "iconthemepath";
constexpr const char *translationPathKey = "trpath";

// Accepts a variant that already holds a palette or one that Qt can convert to it. Anything else,
// including the invalid variant of a missing key, gives a default-constructed palette.
QPalette paletteFrom(const QVariant &value)
{
    if (value.typeId() == QMetaType::QPalette) {
        return value.value<QPalette>();
    }
    // convert() changes the variant in place, so it works on a copy of the const argument.
    QVariant converted = value;
    if (value.isValid() && converted.convert(QMetaType::fromType<QPalette>())) {
        return converted.value<QPalette>();
    }
    return QPalette();
}

} // namespace

// Takes the application's present font, icon theme and locale as starting values, so it must run
// before apply() changes them. localeName is derived from defaultLocale, which works because
// defaultLocale is declared earlier in the struct and is therefore initialised first.
QtGuiSettingsData::QtGuiSettingsData()
    : font(QGuiApplication::font())
    , iconTheme(QIcon::themeName())
    , localeName(defaultLocale.name())
{}

QtGuiSettings::QtGuiSettings()
    : m_data(std::make_unique<QtGuiSettingsData>())
{}

QtGuiSettings::~QtGuiSettings() = default;

// A missing flag reads as false. For the font, widget style, style-sheet path, icon theme and
// locale, a missing key leaves the value already in the record, so the defaults taken at
// construction survive a first start with an empty settings file.
void QtGuiSettings::restore(QSettings &settings)
{
    QtGuiSettingsData &d = *m_data;
    settings.beginGroup(QLatin1String(group));
    // An empty or missing description does not parse; skipping it spares the toolkit's warning.
    if (const QString font = settings.value(QLatin1String(fontKey)).toString(); !font.isEmpty()) {
        d.font.fromString(font);
    }
    d.customFont = settings.value(QLatin1String(customFontKey), false).toBool();
    // Unlike the values that fall back to the record, a missing palette replaces the current one
    // with a default palette.
    d.palette = paletteFrom(settings.value(QLatin1String(paletteKey)));
    d.customPalette = settings.value(QLatin1String(customPaletteKey), false).toBool();
    d.widgetStyle = settings.value(QLatin1String(widgetStyleKey), d.widgetStyle).toString();
    d.customWidgetStyle = settings.value(QLatin1String(customWidgetStyleKey), false).toBool();
    d.styleSheetPath = settings.value(QLatin1String(styleSheetPathKey), d.styleSheetPath).toString();
    d.customStyleSheet = settings.value(QLatin1String(customStyleSheetKey), false).toBool();
    d.iconTheme = settings.value(QLatin1String(iconThemeKey), d.iconTheme).toString();
    d.customIconTheme = settings.value(QLatin1String(customIconThemeKey), false).toBool();
    d.localeName = settings.value(QLatin1String(localeKey), d.localeName).toString();
    d.customLocale = settings.value(QLatin1String(customLocaleKey), false).toBool();
    // The directories have no fallback: a missing key gives an empty string, which apply() takes
    // as "add nothing".
    d.pluginDirectory = settings.value(QLatin1String(pluginDirectoryKey)).toString();
    d.iconThemeSearchPath = settings.value(QLatin1String(iconThemeSearchPathKey)).toString();
    extraTranslationPath() = settings.value(QLatin1String(translationPathKey)).toString();
    // Closes the group opened above; otherwise the caller's next keys would be looked up below
    // "qt/".
    settings.endGroup();
}

// Writes the values even while their flags are off, so a choice that is switched off can be
// switched on again later. Keys and types must stay in step with restore().
void QtGuiSettings::save(QSettings &settings) const
{
    const QtGuiSettingsData &d = *m_data;
    settings.beginGroup(QLatin1String(group));
    settings.setValue(QLatin1String(fontKey), d.font.toString());
    settings.setValue(QLatin1String(customFontKey), d.customFont);
    settings.setValue(QLatin1String(paletteKey), QVariant(d.palette));
    settings.setValue(QLatin1String(customPaletteKey), d.customPalette);
    settings.setValue(QLatin1String(widgetStyleKey), d.widgetStyle);
    settings.setValue(QLatin1String(customWidgetStyleKey), d.customWidgetStyle);
    settings.setValue(QLatin1String(styleSheetPathKey), d.styleSheetPath);
    settings.setValue(QLatin1String(customStyleSheetKey), d.customStyleSheet);
    settings.setValue(QLatin1String(iconThemeKey), d.iconTheme);
    settings.setValue(QLatin1String(customIconThemeKey), d.customIconTheme);
    settings.setValue(QLatin1String(localeKey), d.localeName);
    settings.setValue(QLatin1String(customLocaleKey), d.customLocale);
    settings.setValue(QLatin1String(pluginDirectoryKey), d.pluginDirectory);
    settings.setValue(QLatin1String(iconThemeSearchPathKey), d.iconThemeSearchPath);
    settings.setValue(QLatin1String(translationPathKey), extraTranslationPath());
    settings.endGroup();
}

void QtGuiSettings::apply()
{
    const QtGuiSettingsData &d = *m_data;
    QString styleSheet;
    if (d.customStyleSheet && !d.styleSheetPath.isEmpty()) {
        styleSheet = readStyleSheetFile(d.styleSheetPath);
    }
    if (d.customFont) {
        QGuiApplication::setFont(d.font);
    }
    if (d.customWidgetStyle) {
        QApplication::setStyle(d.widgetStyle);
    }
    if (!styleSheet.isEmpty()) {
        if (auto *const application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
            application->setStyleSheet(styleSheet);
        } else {
            reportStyleSheet("Unable to apply", d.styleSheetPath, " because no QApplication has been instantiated");
        }
    }
    if (d.customPalette) {
        QGuiApplication::setPalette(d.palette);
    }
    if (d.customIconTheme) {
        QIcon::setThemeName(d.iconTheme);
    }
    QLocale::setDefault(d.customLocale ? QLocale(d.localeName) : d.defaultLocale);
    if (!d.pluginDirectory.isEmpty()) {
        QCoreApplication::addLibraryPath(d.pluginDirectory);
    }
    if (!d.iconThemeSearchPath.isEmpty()) {
        QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << d.iconThemeSearchPath);
    }
}

OptionCategory *QtGuiSettings::createCategory()
{
    auto *category = new OptionCategory;
    category->setDisplayName(QCoreApplication::translate("QtGui::QtOptionCategory", "Qt"));
    category->setIcon(QIcon::fromTheme(QStringLiteral("qtcreator"),
                                       QIcon(QStringLiteral(":/feldspar/icons/hicolor/48x48/apps/qtcreator.svg"))));
    category->setPages(
        {new QtAppearanceOptionPage(*m_data), new QtLanguageOptionPage(*m_data), new QtEnvOptionPage(*m_data)});
    return category;
}

} // namespace Feldspar
