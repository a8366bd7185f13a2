/*
 * Checks the icons, themes and toolkit translations compiled into the program, reading them
 * through Qt's ":/" resource paths. The helpers walk a theme's directories or parse its
 * index.theme, and the tests compare what they give with fixed names and with each other. Tests of
 * the EmbeddedTheme fixture run once for each theme name in the instantiation, while the others
 * name their resources themselves. No state is shared between tests.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty one, so the
// checks for some content fail in all these cases.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The directories below a theme that hold at least one icon, relative to the theme.
std::set<QString> iconDirectories(const QString &theme)
{
    std::set<QString> directories;
    const QDir root(QStringLiteral(":/icons/") + theme);
    for (QDirIterator it(root.path(), {QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        // An icon at :/icons/breeze/actions/16/x.svg adds "actions/16"; the set keeps one entry
        // however many icons the directory holds.
        directories.insert(root.relativeFilePath(QFileInfo(it.next()).path()));
    }
    return directories;
}

// Takes the first line that starts with "Directories=" and splits what follows its 12 characters
// at the commas. Empty parts stay, so a trailing comma adds an empty name that no carried
// directory matches. Without such a line the set is empty.
std::set<QString> declaredDirectories(const QString &theme)
{
    const QString text = QString::fromUtf8(contents(QStringLiteral(":/icons/%1/index.theme").arg(theme)));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Directories="))) {
            const QStringList list = line.mid(12).split(QLatin1Char(','));
            return {list.begin(), list.end()};
        }
    }
    return {};
}

// Looks in all directories of the theme itself and does not follow its Inherits line. The name
// must match in full, less the part from the last dot on: "edit-copy.svg" is "edit-copy", but
// "edit-copy-path.svg" is not.
bool hasIcon(const QString &theme, const QString &name)
{
    for (QDirIterator it(QStringLiteral(":/icons/") + theme, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        if (QFileInfo(it.next()).completeBaseName() == name) {
            return true;
        }
    }
    return false;
}

TEST(EmbeddedResources, ApplicationIconIsA128PixelPngAndTheSvg)
{
    const QImage icon(QStringLiteral(":/icons/hicolor/128x128/apps/casketkeeper.png"));
    // A missing or undecodable image is null; stopping here keeps the size check from reporting a
    // second failure.
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(128, 128));
    EXPECT_TRUE(contents(QStringLiteral(":/icons/hicolor/scalable/apps/casketkeeper.svg")).contains("<svg"));
}

TEST(EmbeddedResources, ToolkitCataloguesForTwentyNineLanguages)
{
    const QStringList catalogues = QDir(QStringLiteral(":/translations")).entryList({QStringLiteral("qtbase_*.qm")});
    // The count is exact, so adding or dropping a catalogue means changing this number and the
    // test's name.
    EXPECT_EQ(catalogues.size(), 29);
    for (const char *language : {"de", "pt_BR", "zh_TW", "en"}) {
        EXPECT_TRUE(catalogues.contains(QStringLiteral("qtbase_%1.qm").arg(QLatin1String(language)))) << language;
    }
    EXPECT_FALSE(contents(QStringLiteral(":/translations/copyright")).isEmpty());
}

class EmbeddedTheme : public testing::TestWithParam<const char *>
{};

TEST_P(EmbeddedTheme, DeclaresExactlyTheDirectoriesItCarries)
{
    const QString theme = QLatin1String(GetParam());
    const std::set<QString> carried = iconDirectories(theme);
    // Two empty sets would compare equal below, so a theme without icons has to fail here.
    ASSERT_FALSE(carried.empty());
    EXPECT_EQ(declaredDirectories(theme), carried);
    // Every declared directory has its section, or the toolkit would not know its size.
    const QString text = QString::fromUtf8(contents(QStringLiteral(":/icons/%1/index.theme").arg(theme)));
    for (const QString &directory : carried) {
        // The newlines on both sides make the header a whole line of its own.
        const qsizetype start = text.indexOf(QStringLiteral("\n[%1]\n").arg(directory));
        ASSERT_GE(start, 0) << directory.toStdString();
        // Starts at the "[" and ends before the first blank line, so a Size in a later section
        // does not count. The newline in the search below keeps "MinSize=" from passing for
        // "Size=".
        const QString section = text.mid(start + 1).section(QStringLiteral("\n\n"), 0, 0);
        EXPECT_TRUE(section.contains(QLatin1String("\nSize="))) << directory.toStdString();
    }
}

TEST_P(EmbeddedTheme, KeepsItsLicenceAndNoCache)
{
    const QString theme = QLatin1String(GetParam());
    EXPECT_TRUE(contents(QStringLiteral(":/icons/%1/copyright").arg(theme)).contains("License"));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/icons/%1/icon-theme.cache").arg(theme)));
}

// The last argument names each test run. GoogleTest takes only letters, digits and underscores
// there, so "breeze-dark" becomes "breeze_dark"; a new theme with a hyphen needs the same
// treatment.
INSTANTIATE_TEST_SUITE_P(Themes, EmbeddedTheme, testing::Values("breeze", "breeze-dark", "Numix"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param) == "breeze-dark" ? std::string("breeze_dark")
                                                                             : std::string(info.param);
                         });

TEST(EmbeddedResources, ThemesInheritTheEmbeddedBreeze)
{
    // Compared byte for byte, so even an added comment or line ending in this file fails the test.
    EXPECT_EQ(contents(QStringLiteral(":/icons/casketkeeper-default/index.theme")),
              QByteArray("[Icon Theme]\nInherits=breeze\n"));
    for (const char *theme : {"breeze-dark", "Numix"}) {
        // The closing newline matters: without it "Inherits=breeze-dark" would match too.
        EXPECT_TRUE(contents(QStringLiteral(":/icons/%1/index.theme").arg(QLatin1String(theme)))
                        .contains("\nInherits=breeze\n"))
            << theme;
    }
    // Ends the chain in hicolor, the theme whose directories hold the application's icon.
    EXPECT_TRUE(contents(QStringLiteral(":/icons/breeze/index.theme")).contains("\nInherits=hicolor\n"));
}

TEST(EmbeddedResources, BreezeCarriesEveryListedNameAndNumixItsSubset)
{
    // Names that Numix must lack; a lookup there goes on to breeze through the Inherits line
    // tested above.
    const QStringList breezeOnly = {"document-encrypt",
                                    "flag-black",
                                    "flag-blue",
                                    "folder-add",
                                    "handle-right",
                                    "handle-sort",
                                    "overflow-menu-left",
                                    "overflow-menu-right",
                                    "password-copy",
                                    "password-show-on",
                                    "preferences-desktop-icons",
                                    "preferences-desktop-locale",
                                    "qtcreator",
                                    "story-editor",
                                    "system-file-manager",
                                    "username-copy"};
    // A sample of names that both breeze variants must carry, so that switching between them loses
    // none of these.
    for (const char *name : {"application-exit", "document-open", "edit-copy", "qtcreator", "window-close",
                             "password-generate", "go-next-symbolic-rtl"}) {
        EXPECT_TRUE(hasIcon(QStringLiteral("breeze"), QLatin1String(name))) << name;
        EXPECT_TRUE(hasIcon(QStringLiteral("breeze-dark"), QLatin1String(name))) << name;
    }
    for (const QString &name : breezeOnly) {
        EXPECT_FALSE(hasIcon(QStringLiteral("Numix"), name)) << name.toStdString();
    }
    EXPECT_TRUE(hasIcon(QStringLiteral("Numix"), QStringLiteral("document-open")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/Numix/16@2x/actions/document-open.svg")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/icons/breeze/actions/16/folder-open.svg"))) << "not listed";
}

} // namespace
