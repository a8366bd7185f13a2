/*
 * Checks how QtGuiSettings captures, restores, saves and applies the look of a Qt application. The
 * tests fill the settings record through data() or an INI file in the fixture's temporary
 * directory, call restore, save or apply, and then look at the record or at process-wide Qt state
 * such as font, style, palette, icon theme, locale and library paths. Because that state outlives
 * a single test, the fixture holds a state keeper and puts the extra translation path back.
 * Constructing a settings object reads the current state, so a test that wants other starting
 * values must set them first.
 */
#include "widgets/qtguisettings.h"
#include "widgets/translations.h"

#include "testing/gui/applicationstate.h"
#include "testing/streamcapture.h"
#include "testing/temporarydirectory.h"

#include "testing/gui/qtprinters.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSettings>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// The application state and the extra translation directory that a test sets go again when it ends.
class QtGuiSettingsTest : public ::testing::Test
{
protected:
    // extraTranslationPath() gives a reference to one shared string, so assigning to it is enough.
    // The destructor body runs before the members are destroyed, which keeps the saved copy valid
    // here.
    ~QtGuiSettingsTest() override { Feldspar::extraTranslationPath() = m_extraTranslationPath; }

    QString path(const char *name) const { return QString::fromStdString(directory.file(name)); }
    QSettings ini(const char *name = "settings.ini") const { return QSettings(path(name), QSettings::IniFormat); }
    // A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
    // runs on. The file is closed when the QFile leaves scope, so the contents are on disk before
    // a test opens the same path for reading.
    void writeFile(const char *name, const QByteArray &contents) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        file.write(contents);
    }
    // Applies the settings and returns what went to standard error.
    static std::string apply(Feldspar::QtGuiSettings &settings)
    {
        // The capture has to exist before apply runs and its text has to be taken before it is
        // destroyed, so the string is built in the return statement.
        const Testing::StreamCapture err;
        settings.apply();
        return err.text();
    }

    const Testing::ApplicationStateKeeper applicationState;
    Testing::TemporaryDirectory directory;

private:
    // Read while the fixture is being built, before a test body can assign another path.
    const QString m_extraTranslationPath = Feldspar::extraTranslationPath();
};

TEST_F(QtGuiSettingsTest, ConstructorTakesWhatIsInEffect)
{
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    QIcon::setThemeName(QStringLiteral("start-theme"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    const Feldspar::QtGuiSettings settings;
    const Feldspar::QtGuiSettingsData &d = settings.data();
    EXPECT_EQ(d.font, QFont(QStringLiteral("DejaVu Serif"), 13));
    EXPECT_EQ(d.iconTheme, QStringLiteral("start-theme"));
    EXPECT_EQ(d.defaultLocale, QLocale(QLocale::French, QLocale::Canada));
    EXPECT_EQ(d.localeName, QStringLiteral("fr_CA"));
    // The style in use is not copied into the record: an empty name means that none has been
    // chosen.
    EXPECT_TRUE(d.widgetStyle.isEmpty());
    EXPECT_FALSE(d.customFont || d.customPalette || d.customWidgetStyle || d.customStyleSheet || d.customIconTheme ||
                 d.customLocale);
    EXPECT_FALSE(settings.hasCustomFont());
}

TEST_F(QtGuiSettingsTest, MissingGroupGivesTheDefaultsAndApplyOnlySetsTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QIcon::setThemeName(QStringLiteral("start-theme"));
    Feldspar::QtGuiSettings settings;
    // These values differ from what a fresh object holds, so the checks below can tell a field
    // that restore resets from one that it leaves alone.
    settings.data().widgetStyle = QStringLiteral("kept style");
    settings.data().pluginDirectory = QStringLiteral("/will/be/emptied");
    settings.data().customFont = true;
    Feldspar::extraTranslationPath() = QStringLiteral("/will/be/emptied/too");
    // The file exists and has a key called font, but in another group, so restore must not pick it
    // up.
    writeFile("settings.ini", "[other]\nfont=Nope\n");
    QSettings file = ini();
    settings.restore(file);

    // Without its group, restore still changes the record: the flags become false, the plugin,
    // icon and translation paths become empty and the palette becomes a plain QPalette. The widget
    // style keeps its earlier value, and the locale name comes from the default locale set above.
    const Feldspar::QtGuiSettingsData &d = settings.data();
    EXPECT_FALSE(d.customFont || d.customPalette || d.customWidgetStyle || d.customStyleSheet || d.customIconTheme ||
                 d.customLocale);
    EXPECT_EQ(d.widgetStyle, QStringLiteral("kept style"));
    EXPECT_EQ(d.iconTheme, QStringLiteral("start-theme"));
    EXPECT_EQ(d.localeName, QStringLiteral("de_DE"));
    EXPECT_TRUE(d.pluginDirectory.isEmpty());
    EXPECT_TRUE(d.iconThemeSearchPath.isEmpty());
    EXPECT_TRUE(Feldspar::extraTranslationPath().isEmpty());
    EXPECT_EQ(d.palette, QPalette());

    // Snapshots from before apply; with all flags off and both paths empty, none of these may
    // change.
    const QFont font = QGuiApplication::font();
    const QString style = QApplication::style()->name();
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    const QStringList themePaths = QIcon::themeSearchPaths();
    // Moves the default locale away from German, since otherwise the check after apply would pass
    // even if apply never touched the locale.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(apply(settings), "");
    EXPECT_EQ(QLocale(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(QGuiApplication::font(), font);
    EXPECT_EQ(QApplication::style()->name(), style);
    EXPECT_EQ(QCoreApplication::libraryPaths(), libraryPaths);
    EXPECT_EQ(QIcon::themeSearchPaths(), themePaths);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(QtGuiSettingsTest, SaveAndRestoreRoundTripEveryKey)
{
    Feldspar::QtGuiSettings saved;
    Feldspar::QtGuiSettingsData &d = saved.data();
    d.font = QFont(QStringLiteral("DejaVu Sans Mono"), 17, QFont::Bold, true);
    d.palette.setColor(QPalette::Active, QPalette::Base, QColor(0x11, 0x22, 0x33));
    d.palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x44, 0x55, 0x66));
    d.widgetStyle = QStringLiteral("Fusion");
    d.styleSheetPath = QStringLiteral("/styles/ä dark.qss");
    d.iconTheme = QStringLiteral("breeze-dark");
    d.localeName = QStringLiteral("sw_KE");
    d.pluginDirectory = QStringLiteral("/opt/plugins");
    d.iconThemeSearchPath = QStringLiteral("/opt/icons");
    d.customFont = true;
    d.customPalette = true;
    // This flag and customIconTheme are off although both names are filled in. Values and flags
    // are stored independently, so the names must come back even when they are not in use.
    d.customWidgetStyle = false;
    d.customStyleSheet = true;
    d.customIconTheme = false;
    d.customLocale = true;
    Feldspar::extraTranslationPath() = QStringLiteral("/opt/translations");
    {
        // The inner scope destroys this QSettings before another one opens the same file. The
        // group is entered only after save, so the keys are found at the top level of "qt" only if
        // save has left its own group again.
        QSettings file = ini();
        saved.save(file);
        file.sync();
        file.beginGroup(QStringLiteral("qt"));
        // childKeys lists just the keys directly in the current group. The 15 are fourteen values
        // from the record plus trpath, which comes from the shared translation path; a key added
        // to save needs both this number and the list below changed.
        EXPECT_EQ(file.childKeys().size(), 15);
        for (const char *key : {"font", "customfont", "palette", "custompalette", "widgetstyle", "customwidgetstyle",
                                "stylesheetpath", "customstylesheet", "icontheme", "customicontheme", "locale",
                                "customlocale", "plugindir", "iconthemepath", "trpath"}) {
            EXPECT_TRUE(file.contains(QString::fromLatin1(key))) << key;
        }
    }
    // Clearing the path means that the value checked later can only come from the file. The
    // Japanese locale likewise differs from the stored sw_KE, which keeps defaultLocale and
    // localeName apart.
    Feldspar::extraTranslationPath().clear();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

    Feldspar::QtGuiSettings restored;
    QSettings file = ini();
    restored.restore(file);
    const Feldspar::QtGuiSettingsData &r = restored.data();
    EXPECT_EQ(r.font, d.font);
    EXPECT_EQ(r.font.toString(), d.font.toString());
    EXPECT_EQ(r.palette.color(QPalette::Active, QPalette::Base), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(r.palette.color(QPalette::Disabled, QPalette::Text), QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(r.widgetStyle, d.widgetStyle);
    EXPECT_EQ(r.styleSheetPath, d.styleSheetPath);
    EXPECT_EQ(r.iconTheme, d.iconTheme);
    EXPECT_EQ(r.localeName, d.localeName);
    EXPECT_EQ(r.pluginDirectory, d.pluginDirectory);
    EXPECT_EQ(r.iconThemeSearchPath, d.iconThemeSearchPath);
    EXPECT_EQ(r.customFont, true);
    EXPECT_EQ(r.customPalette, true);
    EXPECT_EQ(r.customWidgetStyle, false);
    EXPECT_EQ(r.customStyleSheet, true);
    EXPECT_EQ(r.customIconTheme, false);
    EXPECT_EQ(r.customLocale, true);
    EXPECT_TRUE(restored.hasCustomFont());
    EXPECT_EQ(Feldspar::extraTranslationPath(), QStringLiteral("/opt/translations"));
    // Not stored: it is what the fresh object found.
    EXPECT_EQ(r.defaultLocale, QLocale(QLocale::Japanese, QLocale::Japan));
}

TEST_F(QtGuiSettingsTest, UnusableStoredValuesFallBack)
{
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    // An empty font and a text that is no palette stand for unusable values. The flags are written
    // as 0, true and 1 because QVariant turns such strings into booleans: "0" gives false, the
    // other two give true.
    writeFile("settings.ini", "[qt]\nfont=\npalette=not a palette\ncustomfont=0\ncustompalette=true\n"
                              "customlocale=1\n");
    Feldspar::QtGuiSettings settings;
    // Red makes the fallback visible: the palette must end up as a default QPalette, not as
    // whatever the record held before restore.
    settings.data().palette.setColor(QPalette::Base, Qt::red);
    QSettings file = ini();
    settings.restore(file);
    EXPECT_EQ(settings.data().font, QFont(QStringLiteral("DejaVu Serif"), 13));
    EXPECT_EQ(settings.data().palette, QPalette());
    EXPECT_FALSE(settings.data().customFont);
    // The flag is read apart from its value, so it stays on even though the palette itself could
    // not be used.
    EXPECT_TRUE(settings.data().customPalette);
    EXPECT_TRUE(settings.data().customLocale);
}

// One row of the style sheet test. The null pointers matter: a null file leaves the path empty,
// and null contents name a file that is never created, whereas "" creates an empty one.
struct StyleSheetCase
{
    const char *name;
    bool custom;
    const char *file;         // nullptr: styleSheetPath empty
    const char *contents;     // nullptr: the file is not created
    const char *messages;     // %1 stands for the path
    const char *appliedSheet; // the application's style sheet afterwards
};

class QtGuiSettingsStyleSheetTest : public QtGuiSettingsTest, public ::testing::WithParamInterface<StyleSheetCase>
{};

TEST_P(QtGuiSettingsStyleSheetTest, ReadsAndReports)
{
    const StyleSheetCase &c = GetParam();
    Feldspar::QtGuiSettings settings;
    settings.data().customStyleSheet = c.custom;
    if (c.file) {
        settings.data().styleSheetPath = path(c.file);
        if (c.contents) {
            writeFile(c.file, c.contents);
        }
    }
    // arg replaces every %1, so both lines of the Missing case get the path. The text is built
    // before apply starts capturing, because arg itself prints a warning when a text has no %1,
    // and that must not end up in the compared output.
    const QString messages = QString::fromUtf8(c.messages).arg(path(c.file ? c.file : ""));
    EXPECT_EQ(apply(settings), messages.toStdString());
    EXPECT_EQ(qApp->styleSheet().toStdString(), c.appliedSheet);
}

// A missing file yields two messages, one for opening and one for reading, while an existing empty
// file and an empty path yield none. NotCustom has a readable file but the flag off, so nothing is
// applied. The lambda turns each name into part of the test name, so names must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, QtGuiSettingsStyleSheetTest,
    ::testing::Values(StyleSheetCase{"Applied", true, "style.qss", "QLineEdit { color: green; }", "",
                                     "QLineEdit { color: green; }"},
                      StyleSheetCase{"Utf8", true, "style.qss", "QLabel { qproperty-text: \"\xc3\xa4\"; }", "",
                                     "QLabel { qproperty-text: \"\xc3\xa4\"; }"},
                      StyleSheetCase{"Missing", true, "missing.qss", nullptr,
                                     "Unable to open the specified stylesheet \"%1\".\n"
                                     "Unable to read the specified stylesheet \"%1\".\n",
                                     ""},
                      StyleSheetCase{"Empty", true, "empty.qss", "", "", ""},
                      StyleSheetCase{"EmptyPath", true, nullptr, nullptr, "", ""},
                      StyleSheetCase{"NotCustom", false, "style.qss", "QLineEdit { color: green; }", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(QtGuiSettingsTest, NotCustomStyleSheetPathIsKeptAndSaved)
{
    Feldspar::QtGuiSettings settings;
    settings.data().styleSheetPath = QStringLiteral("/kept.qss");
    // The same QSettings object is written and then read, so no sync is needed between the two
    // steps.
    QSettings file = ini();
    settings.save(file);
    Feldspar::QtGuiSettings restored;
    restored.restore(file);
    EXPECT_EQ(restored.data().styleSheetPath, QStringLiteral("/kept.qss"));
    EXPECT_FALSE(restored.data().customStyleSheet);
}

TEST_F(QtGuiSettingsTest, ApplyPutsTheCustomChoicesIntoEffect)
{
    Feldspar::QtGuiSettings settings;
    Feldspar::QtGuiSettingsData &d = settings.data();
    d.font = QFont(QStringLiteral("DejaVu Sans Mono"), 15);
    d.customFont = true;
    d.widgetStyle = QStringLiteral("Fusion");
    d.customWidgetStyle = true;
    // A QPalette built from one colour uses it for the Button role and derives the others, which
    // is why the check below reads Button.
    d.palette = QPalette(QColor(0x20, 0x40, 0x60));
    d.customPalette = true;
    d.iconTheme = QStringLiteral("numix");
    d.customIconTheme = true;
    d.localeName = QStringLiteral("de_DE");
    d.customLocale = true;
    // QCoreApplication::addLibraryPath ignores a directory that does not exist, so a real one is
    // used here. The icon path below needs no such directory.
    d.pluginDirectory = QString::fromStdString(directory.path().string());
    d.iconThemeSearchPath = QStringLiteral("/opt/more-icons");
    const QStringList themePaths = QIcon::themeSearchPaths();

    EXPECT_EQ(apply(settings), "");
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(QGuiApplication::font().pointSize(), 15);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Button), QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("numix"));
    EXPECT_EQ(QLocale(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(QCoreApplication::libraryPaths().contains(d.pluginDirectory));
    // The extra directory goes behind the existing search paths, so themes found there do not take
    // precedence over earlier ones.
    EXPECT_EQ(QIcon::themeSearchPaths(), themePaths + QStringList{QStringLiteral("/opt/more-icons")});

    // With the flag off the locale goes back to the one of the settings object's construction.
    d.customLocale = false;
    settings.apply();
    EXPECT_EQ(QLocale(), d.defaultLocale);
}

TEST_F(QtGuiSettingsTest, AnUnknownWidgetStyleLeavesTheStyle)
{
    const QString style = QApplication::style()->name();
    Feldspar::QtGuiSettings settings;
    // The flag below is on, so it is the failed lookup of this name, not a switched-off choice,
    // that must leave the style alone.
    settings.data().widgetStyle = QStringLiteral("no such style");
    settings.data().customWidgetStyle = true;
    settings.apply();
    EXPECT_EQ(QApplication::style()->name(), style);
}

} // namespace
