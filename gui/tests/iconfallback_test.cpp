#include "widgets/applyarguments.h"
#include "widgets/arguments/qtguiarguments.h"

#include "testing/gui/applicationstate.h"

#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only the embedded themes can answer: the search paths become a missing directory and ":/icons".
void onlyEmbeddedThemes()
{
    setenv("ICON_THEME_SEARCH_PATH", "/nonexistent/icons", 1);
    unsetenv("ICON_THEME");
}

// The icon theme, its search paths and the environment are given back afterwards.
class IconFallback : public ::testing::Test
{
    const Testing::ApplicationStateKeeper applicationState;
};
using XvfbIconFallback = IconFallback;

TEST_F(IconFallback, EmptyThemeNameResolvesToTheEmbeddedBreeze)
{
    onlyEmbeddedThemes();
    QIcon::setThemeName(QString());
    Feldspar::applyArguments(Basalt::QtGuiArguments(), true);
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("casketkeeper-default"));
    // "qtcreator" is one of the names only Breeze carries.
    for (const char *name : {"document-open", "qtcreator", "edit-copy", "password-generate"}) {
        EXPECT_TRUE(QIcon::hasThemeIcon(QLatin1String(name))) << name;
    }
    EXPECT_FALSE(QIcon::fromTheme(QStringLiteral("document-open")).pixmap(22, 22).isNull());
}

TEST_F(IconFallback, EmbeddedDarkAndNumixThemesFallBackOnBreeze)
{
    onlyEmbeddedThemes();
    for (const char *theme : {"breeze-dark", "Numix"}) {
        QIcon::setThemeName(QLatin1String(theme));
        EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("document-open"))) << theme;
        EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("qtcreator"))) << theme << ": inherited from Breeze";
    }
}

// Under a real X server without a desktop Qt's generic theme reports "hicolor", which has none of
// our icons.
TEST_F(XvfbIconFallback, GenericHicolorThemeGetsTheEmbeddedFallback)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("hicolor")) << "what the platform reports";
    onlyEmbeddedThemes();
    Feldspar::applyArguments(Basalt::QtGuiArguments(), true);
    EXPECT_EQ(QIcon::themeName(), QStringLiteral("casketkeeper-default"));
    EXPECT_TRUE(QIcon::hasThemeIcon(QStringLiteral("qtcreator")));
}

} // namespace
