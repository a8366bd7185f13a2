/*
 * Parses command lines, applies them with applyArguments() and reads the effect from the process:
 * icon theme, font, style, library paths, locale and environment. Since this state is global, the
 * fixture saves it, sets known start values before each test and restores it afterwards. Most
 * tests go through apply(), which selects the widgets front end and captures the warnings on
 * standard error. The last test looks at the argument tree itself and applies nothing.
 */
#include "widgets/applyarguments.h"
#include "widgets/arguments/qtguiarguments.h"
#include "widgets/tests/systemargumenttree.h"

#include "support/consolephrase.h"

#include "testing/gui/applicationstate.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QStyle>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One application for the whole binary; kept alive until exit on purpose.
void ensureApplication()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both must
    // be static.
    static int argc = 1;
    static char name[] = "widgets_tests";
    static char *argv[] = {name, nullptr};
    // Qt permits one application object per process; if another test has already made one, it is
    // used as it is.
    if (!QApplication::instance()) {
        static QApplication *const application = new QApplication(argc, argv);
        static_cast<void>(application);
    }
}

// Sets or unsets an environment variable for a scope and puts the former state back at the end.
// Guards for the same variable may be nested, because each restores what it found. No value means
// unset, which is different from set but empty.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, std::optional<QByteArray> value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name)) {
            m_old = qgetenv(name);
        }
        set(value);
    }
    ~ScopedEnvironment() { set(m_old); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }
    // Just the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

class QtGuiArgumentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the state keeper needs the application, and it has to record the
        // state before the start values below overwrite it.
        ensureApplication();
        // Without escape codes the warnings can be compared as plain text.
        Basalt::escapeCodesEnabled = false;
        applicationState.emplace();
        QIcon::setThemeSearchPaths({QStringLiteral("/start")});
        QIcon::setThemeName(QString());
        QGuiApplication::setFont(QFont(QStringLiteral("Start Family"), 11));
    }
    void TearDown() override
    {
        applicationState.reset();
        Basalt::escapeCodesEnabled = m_savedEscapeCodes;
    }

    // Parses the words under the widgets GUI, applies them and returns what went to standard error.
    std::string apply(std::vector<std::string> words, bool customFontSet = false)
    {
        // The first word selects the front end whose options the remaining words belong to.
        words.insert(words.begin(), "qt-widgets-gui");
        tree.parse(words);
        std::ostringstream err;
        std::streambuf *const saved = std::cerr.rdbuf(err.rdbuf());
        Feldspar::applyArguments(tree.qtGuiArguments, customFontSet);
        // The old buffer has to be back before err goes out of scope, or std::cerr would write
        // into a destroyed one.
        std::cerr.rdbuf(saved);
        return err.str();
    }

    Testing::SystemArgumentTree tree;
    // Both variables are cleared while the fixture is constructed, so settings of the machine
    // running the tests have no influence. A test that needs a value adds a guard of its own on
    // top.
    const ScopedEnvironment noSearchPath{"ICON_THEME_SEARCH_PATH", std::nullopt};
    const ScopedEnvironment noTheme{"ICON_THEME", std::nullopt};

private:
    // Made once the application exists.
    std::optional<Testing::ApplicationStateKeeper> applicationState;
    // Initialised at construction, before SetUp() switches the codes off, so it holds the value to
    // restore.
    bool m_savedEscapeCodes = Basalt::escapeCodesEnabled;
};

TEST_F(QtGuiArgumentsTest, WithoutOptionsAppendsSearchPathsAndSetsTheFallbacks)
{
    EXPECT_EQ(apply({}), "");
    // Beside the executable, not below the working directory.
    const QString besideExecutable = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/icons");
    EXPECT_EQ(QIcon::themeSearchPaths(),
              (QStringList{QStringLiteral("/start"), besideExecutable, QStringLiteral(":/icons")}));
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("casketkeeper-default"));
    // With neither a --font option nor a stored custom font, the default font replaces the one set
    // in SetUp().
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(QGuiApplication::font().pointSize(), 9);
}

TEST_F(QtGuiArgumentsTest, StoredCustomFontIsLeftAlone)
{
    apply({}, true);
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Start Family"));
    EXPECT_EQ(QGuiApplication::font().pointSize(), 11);
}

TEST_F(QtGuiArgumentsTest, ThemeEnvironmentVariables)
{
    const ScopedEnvironment searchPath("ICON_THEME_SEARCH_PATH", QByteArray("/env/icons"));
    const ScopedEnvironment theme("ICON_THEME", QByteArray("from-env"));
    apply({});
    // The variable replaces the existing paths and also the directory beside the executable; the
    // built-in resource path is still appended.
    EXPECT_EQ(QIcon::themeSearchPaths(), (QStringList{QStringLiteral("/env/icons"), QStringLiteral(":/icons")}));
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("from-env"));
}

TEST_F(QtGuiArgumentsTest, EmptySearchPathVariableStillReplacesThePaths)
{
    const ScopedEnvironment searchPath("ICON_THEME_SEARCH_PATH", QByteArray(""));
    apply({});
    EXPECT_EQ(QIcon::themeSearchPaths(), (QStringList{QString(), QStringLiteral(":/icons")}));
}

TEST_F(QtGuiArgumentsTest, GenericHicolorThemeGivesTheFallback)
{
    // hicolor is the generic base theme, so it is treated as if no theme had been chosen.
    const ScopedEnvironment theme("ICON_THEME", QByteArray("hicolor"));
    apply({});
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("casketkeeper-default"));
}

TEST_F(QtGuiArgumentsTest, IconThemeOption)
{
    const ScopedEnvironment theme("ICON_THEME", QByteArray("ignored"));
    // The option wins over the environment variable.
    apply({"--icon-theme", "breeze"});
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    EXPECT_EQ(QIcon::themeSearchPaths(), QStringList{QStringLiteral("/start")}) << "the name alone keeps the paths";
}

TEST_F(QtGuiArgumentsTest, IconThemeOptionWithSearchPaths)
{
    // The first value is the theme's name and those after it are search paths, which replace the
    // existing ones.
    apply({"--icon-theme", "breeze", "/a", "/b"});
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("breeze"));
    EXPECT_EQ(QIcon::themeSearchPaths(),
              (QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral(":/icons")}));
}

TEST_F(QtGuiArgumentsTest, IconThemeOptionWithoutValuesChangesNothingButTheFallback)
{
    const ScopedEnvironment searchPath("ICON_THEME_SEARCH_PATH", QByteArray("/env/icons"));
    apply({"--icon-theme"});
    // The mere presence of the option turns off the handling of the search path variable, while
    // the missing name still leads to the fallback theme.
    EXPECT_EQ(QIcon::themeSearchPaths(), QStringList{QStringLiteral("/start")});
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("casketkeeper-default"));
}

// A size as typed, with the point size and warning it must lead to. Blanks are dropped, so " 1 2 "
// gives 12. "12pt" is no number: it warns and leaves 11. 2147483647 is the largest int and is
// accepted; one more overflows and warns.
struct FontCase
{
    const char *name;
    const char *size;
    int expectedPointSize; // 11 is the size the application had
    bool warns;
};

class FontOptionTest : public QtGuiArgumentsTest, public ::testing::WithParamInterface<FontCase>
{};

TEST_P(FontOptionTest, AppliesTheFamilyAndReadsTheSize)
{
    const FontCase &testCase = GetParam();
    // The flag says that a custom font is stored, which holds back the default font but not the
    // option.
    const std::string err = apply({"--font", "Arial", testCase.size}, true);
    EXPECT_EQ(err, testCase.warns ? "Warning: The specified font size is no number and will be ignored.\n" : "");
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(QGuiApplication::font().pointSize(), testCase.expectedPointSize);
}

// Sizes of 0 and below are handed to QFont, which keeps the size it had.
INSTANTIATE_TEST_SUITE_P(Sizes, FontOptionTest,
                         ::testing::Values(FontCase{"Plain", "14", 14, false},
                                           FontCase{"BlanksBetweenDigits", " 1 2 ", 12, false},
                                           FontCase{"Negative", "-5", 11, false}, FontCase{"Empty", "", 11, false},
                                           FontCase{"DashAlone", "-", 11, false}, FontCase{"Unit", "12pt", 11, true},
                                           FontCase{"SecondDash", "1-2", 11, true},
                                           FontCase{"BeyondInt", "2147483648", 11, true},
                                           FontCase{"LargestInt", "2147483647", 2147483647, false}),
                         [](const auto &info) { return info.param.name; });

TEST_F(QtGuiArgumentsTest, WarningsCarryThePhraseWithEscapeCodes)
{
    // Overrides what SetUp() chose; TearDown() restores the saved value even if the test fails.
    Basalt::escapeCodesEnabled = true;
    EXPECT_EQ(apply({"--font", "Arial", "x"}, true),
              "\x1b[1;33mWarning: \x1b[0m\x1b[1mThe specified font size is no number and will be ignored.\x1b[0m\n");
}

TEST_F(QtGuiArgumentsTest, UnknownWidgetsStyleKeepsTheStyle)
{
    const QString before = QApplication::style()->name();
    // A style that cannot be found gives a warning and is not fatal; the current style stays.
    EXPECT_EQ(apply({"--widgets-style", "no-such-style"}), "Warning: Can not find the specified Qt Widgets style.\n");
    EXPECT_EQ(QApplication::style()->name(), before);
}

TEST_F(QtGuiArgumentsTest, KnownWidgetsStyleIsApplied)
{
    EXPECT_EQ(apply({"--widgets-style", "Fusion"}), "");
    // Compared in lower case, so the spelling the style reports for itself does not matter.
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(QtGuiArgumentsTest, LibraryPaths)
{
    apply({"--library-paths", "/x", "/y"});
    // The list is replaced as a whole, including Qt's default plugin directories.
    EXPECT_EQ(QCoreApplication::libraryPaths(), (QStringList{QStringLiteral("/x"), QStringLiteral("/y")}));
}

TEST_F(QtGuiArgumentsTest, LibraryPathsWithoutValuesEmptyTheList)
{
    apply({"--library-paths"});
    EXPECT_TRUE(QCoreApplication::libraryPaths().isEmpty());
}

TEST_F(QtGuiArgumentsTest, SceneGraphRenderLoopSetsTheVariable)
{
    // applyArguments() changes the variable for the whole process. The guard starts from unset and
    // cleans up afterwards.
    const ScopedEnvironment loop("QSG_RENDER_LOOP", std::nullopt);
    // Parsed directly instead of through apply(), which would put the widgets front end first;
    // this option belongs to the Qt Quick one.
    tree.parse({"qt-quick-gui", "--scene-graph-render-loop", "basic"});
    Feldspar::applyArguments(tree.qtGuiArguments, true);
    EXPECT_EQ(qgetenv("QSG_RENDER_LOOP"), QByteArray("basic"));
}

TEST_F(QtGuiArgumentsTest, LangSetsTheDefaultLocale)
{
    apply({"--lang", "de_DE"});
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
}

TEST(QtGuiArgumentsModelTest, TreeOfTheTwoFrontEnds)
{
    Basalt::QtGuiArguments arguments;
    // The names are collected in the order of the children, and comparing vectors makes that order
    // part of the expectation.
    const auto names = [](const Basalt::Argument &argument) {
        std::vector<std::string> result;
        for (const Basalt::Argument *child : argument.children) {
            result.emplace_back(child->name);
        }
        return result;
    };
    EXPECT_EQ(names(arguments.qtWidgetsGuiArg()),
              (std::vector<std::string>{"lang", "qmljsdebugger", "widgets-style", "icon-theme", "font", "library-paths",
                                        "platformtheme"}));
    // The Quick front end has its own style option and the additional render loop option; the
    // other names are the same as for widgets.
    EXPECT_EQ(names(arguments.qtQuickGuiArg()),
              (std::vector<std::string>{"lang", "qmljsdebugger", "qqc2-style", "icon-theme", "font", "library-paths",
                                        "platformtheme", "scene-graph-render-loop"}));
    EXPECT_TRUE(arguments.qtWidgetsGuiArg().hasFlag(Basalt::ArgumentFlag::Positional));
    EXPECT_TRUE(arguments.qtWidgetsGuiArg().hasFlag(Basalt::ArgumentFlag::Operation));
    EXPECT_FALSE(arguments.qtQuickGuiArg().hasFlag(Basalt::ArgumentFlag::Positional));
    // Relies on platformtheme being the last child, as the list of names above requires.
    const Basalt::Argument *platformTheme = arguments.qtWidgetsGuiArg().children.back();
    EXPECT_STREQ(platformTheme->completionValues, "kde gnome qt6ct");
    EXPECT_STREQ(platformTheme->environmentVariable, "QT_QPA_PLATFORMTHEME");
}

} // namespace
