/*
 * Exercises the loaders for toolkit and application catalogues by what they leave behind: the
 * lines on standard error, the number of language changes the application receives, and the
 * translation of one sample text. The sample's translation names the place its catalogue came
 * from, which shows which search directory won. The search path, the debug variable, the default
 * locale and the installed translators are state of the whole process, so the fixture sets a known
 * start before each test and puts things back afterwards. The last test calls the report function
 * directly.
 */
#include "widgets/translations.h"

#include "testing/streamcapture.h"
#include "testing/temporarydirectory.h"

#include "testing/gui/applicationstate.h"
#include "testing/gui/qtprinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// Counts the translators installed into the application (each sends a LanguageChange).
class LanguageChangeCounter : public QObject
{
public:
    // The application does not own the counter, so the destructor has to take the filter out
    // again.
    LanguageChangeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~LanguageChangeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object also sees events on their way to other objects, and a
        // language change is passed on to windows; without the first condition one installation
        // could count several times. Removing a translator sends the same event, so count equals
        // the installations only as long as none is removed.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange) {
            ++count;
        }
        // Lets the event travel on, so that counting does not change how the application reacts.
        return false;
    }
};

QString hello()
{
    // translate() gives back the source text when no installed translator knows it, so "Hello"
    // means that no catalogue took effect.
    return QCoreApplication::translate("CasketTest", "Hello");
}

const QString testDirectory = QStringLiteral(TEST_TRANSLATIONS_DIR);

// The translators a test installs, the locale and the environment it sets and the extra directory go
// again when it ends.
class TranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A variable inherited from the shell would add success lines to the output that the tests
        // compare word for word.
        qunsetenv("QT_DEBUG_TRANSLATIONS");
        Feldspar::extraTranslationPath().clear();
    }
    // The loaders share one path for the whole process, so a test's directory would otherwise be
    // searched first in the tests after it.
    void TearDown() override { Feldspar::extraTranslationPath() = m_extraPath; }
    // The loaders ask whether the variable exists, not what it holds. It stays set until something
    // unsets it, so a test that needs quiet loads must do them before this call.
    void debugOn() { qputenv("QT_DEBUG_TRANSLATIONS", ""); }

    const Testing::ApplicationStateKeeper applicationState;
    // Declared after applicationState and therefore destroyed before it, so the filter is already
    // gone when that destructor runs.
    LanguageChangeCounter installed;

private:
    // Initialised when the fixture is constructed, which comes before SetUp clears the path;
    // reading it any later would save the cleared value.
    const QString m_extraPath = Feldspar::extraTranslationPath();
};

TEST_F(TranslationsTest, ExtraPathStartsEmpty)
{
    EXPECT_TRUE(Feldspar::extraTranslationPath().isEmpty());
    // The function returns a reference, so this assignment changes the stored path itself and the
    // next call sees it.
    Feldspar::extraTranslationPath() = QStringLiteral("/x");
    EXPECT_EQ(Feldspar::extraTranslationPath(), QStringLiteral("/x"));
}

TEST_F(TranslationsTest, QtRepositoryMissingForALocaleIsReported)
{
    const Testing::StreamCapture err;
    // Two names with one line each show that a missing catalogue does not end the loop over the
    // repositories.
    Feldspar::loadQtTranslations({QStringLiteral("qtbase"), QStringLiteral("caskettest")}, QStringLiteral("sw_KE"));
    EXPECT_EQ(err.text(), "Unable to load translation file for Qt repository \"qtbase\" and locale sw_KE.\n"
                          "Unable to load translation file for Qt repository \"caskettest\" and locale sw_KE.\n");
    EXPECT_EQ(installed.count, 0);
    EXPECT_EQ(hello(), QStringLiteral("Hello"));
}

TEST_F(TranslationsTest, QtRepositoryMissingForAnEnglishLocaleIsDroppedSilently)
{
    // With debugging on, a success would print a line; the silence below together with a count of
    // 0 therefore means that the failure itself went unreported.
    debugOn();
    const Testing::StreamCapture err;
    Feldspar::loadQtTranslations({QStringLiteral("caskettest")}, QStringLiteral("en_US"));
    Feldspar::loadQtTranslations({QStringLiteral("caskettest")}, QStringLiteral("en"));
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(installed.count, 0);
}

TEST_F(TranslationsTest, QtRepositoryFromTheExtraPathFirst)
{
    Feldspar::extraTranslationPath() = testDirectory + QStringLiteral("/extra");
    // The quiet round has to come first, because debugOn() is not undone between the rounds.
    for (const bool debug : {false, true}) {
        if (debug) {
            debugOn();
        }
        const Testing::StreamCapture err;
        Feldspar::loadQtTranslations({QStringLiteral("caskettest")}, QStringLiteral("sw_KE"));
        EXPECT_EQ(err.text(), debug ? "Loading translation file for Qt repository \"caskettest\" and the locale "
                                      "\"sw_KE\" from \"" +
                                          Feldspar::extraTranslationPath().toStdString() + "\".\n"
                                    : "");
    }
    // Each round installs a translator of its own, even though both load the same catalogue.
    EXPECT_EQ(installed.count, 2);
    EXPECT_EQ(hello(), QStringLiteral("Jambo (extra directory)"));
}

TEST_F(TranslationsTest, QtRepositoryCompiledIn)
{
    debugOn();
    const Testing::StreamCapture err;
    // The extra path is empty here and the embedded directory is last in the list, so this hit
    // means the directories on disk were tried without success.
    Feldspar::loadQtTranslations({QStringLiteral("casketembedded")}, QStringLiteral("sw_KE"));
    EXPECT_EQ(err.text(), "Loading translation file for Qt repository \"casketembedded\" and the locale \"sw_KE\" "
                          "from \":/translations\".\n");
    EXPECT_EQ(hello(), QStringLiteral("Jambo (embedded)"));
}

TEST_F(TranslationsTest, QtRepositoryOfTheToolkitsDirectory)
{
    // From qt6-translations-l10n; the toolkit's rules shorten de_DE to de.
    ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")));
    debugOn();
    const Testing::StreamCapture err;
    Feldspar::loadQtTranslations({QStringLiteral("qtbase")}, QStringLiteral("de_DE"));
    // The line names the locale that was asked for, de_DE, although the file found is
    // qtbase_de.qm.
    EXPECT_EQ(err.text(), "Loading translation file for Qt repository \"qtbase\" and the locale \"de_DE\" from \"" +
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString() + "\".\n");
    EXPECT_EQ(installed.count, 1);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

TEST_F(TranslationsTest, QtRepositoryUsesTheDefaultLocale)
{
    // Must precede the load, because the overload without a locale reads the default at the time
    // of the call; its name() is "sw_KE".
    QLocale::setDefault(QLocale(QLocale::Swahili, QLocale::Kenya));
    Feldspar::extraTranslationPath() = testDirectory + QStringLiteral("/extra");
    Feldspar::loadQtTranslations({QStringLiteral("caskettest")});
    EXPECT_EQ(hello(), QStringLiteral("Jambo (extra directory)"));
}

// Catalogues in the working directory are not picked up: only the executable's surroundings count.
TEST_F(TranslationsTest, CataloguesPlantedInTheWorkingDirectoryAreIgnored)
{
    const Testing::TemporaryDirectory planted;
    // Seen from start, "../share/qt/translations" leads to the first planted copy and the bare
    // file name to the second, so a lookup relative to the working directory would find them.
    const std::filesystem::path start = planted.path() / "start";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(planted.path() / "share/qt/translations");
    std::filesystem::create_directories(planted.path() / "casketapp-static-qt6");
    const std::filesystem::path catalogue =
        (testDirectory + QStringLiteral("/extra/caskettest_sw_KE.qm")).toStdString();
    std::filesystem::copy_file(catalogue, planted.path() / "share/qt/translations/caskettest_sw_KE.qm");
    std::filesystem::copy_file(catalogue, start / "plantedapp_sw_KE.qm");
    std::filesystem::copy_file(catalogue, planted.path() / "casketapp-static-qt6/plantedapp_sw_KE.qm");
    // The working directory belongs to the process. It is restored before the checks and before
    // the temporary directory is destroyed at the end of the test.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(start.string())));

    const Testing::StreamCapture err;
    Feldspar::loadQtTranslations({QStringLiteral("caskettest")}, QStringLiteral("sw_KE"));
    Feldspar::loadAppTranslation(QStringLiteral("static-qt6"), QStringLiteral("plantedapp"), QStringLiteral("sw_KE"));
    QDir::setCurrent(previous);
    EXPECT_EQ(installed.count, 0);
    EXPECT_EQ(hello(), QStringLiteral("Hello"));
    // sw_KE is not English, so a failed lookup prints a line; output here shows that a search took
    // place and found nothing.
    EXPECT_NE(err.text(), "");
}

TEST_F(TranslationsTest, AppCatalogueBesideTheExecutable)
{
    debugOn();
    const Testing::StreamCapture err;
    // Without a config name the directory part is the bare application name and the report has no
    // config part.
    Feldspar::loadAppTranslation(QString(), QStringLiteral("casketapp"), QStringLiteral("sw_KE"));
    EXPECT_EQ(err.text(), "Loading translation file for \"casketapp\" and locale \"sw_KE\" from \"" +
                              QCoreApplication::applicationDirPath().toStdString() + "\".\n");
    EXPECT_EQ(hello(), QStringLiteral("Jambo (beside the executable)"));
}

TEST_F(TranslationsTest, AppCatalogueInTheConfigDirectory)
{
    debugOn();
    const Testing::StreamCapture err;
    Feldspar::loadAppTranslation(QStringLiteral("static-qt6"), QStringLiteral("casketdir"), QStringLiteral("sw_KE"));
    // The loader cleans its paths, so the expected one must be cleaned as well:
    // "/b/tests/../casketdir-static-qt6" becomes "/b/casketdir-static-qt6".
    const QString directory = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../casketdir-static-qt6");
    EXPECT_EQ(err.text(), "Loading translation file for \"casketdir\" (config \"static-qt6\") and locale \"sw_KE\" "
                          "from \"" +
                              directory.toStdString() + "\".\n");
    EXPECT_EQ(hello(), QStringLiteral("Jambo (config directory)"));
}

TEST_F(TranslationsTest, AppCatalogueFromTheExtraPathAndCompiledIn)
{
    Feldspar::extraTranslationPath() = testDirectory + QStringLiteral("/extra");
    const Testing::StreamCapture err;
    Feldspar::loadAppTranslation(QStringLiteral("static-qt6"), QStringLiteral("caskettest"), QStringLiteral("sw_KE"));
    Feldspar::loadAppTranslation(QString(), QStringLiteral("casketembedded"), QStringLiteral("sw_KE"));
    // Debugging is off, so successes are silent and any text here would be a failure report.
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(installed.count, 2);
    // The one installed last is asked first.
    EXPECT_EQ(hello(), QStringLiteral("Jambo (embedded)"));
}

TEST_F(TranslationsTest, AppCatalogueMissingIsReportedUnlessEnglish)
{
    const Testing::StreamCapture err;
    Feldspar::loadAppTranslation(QStringLiteral("static-qt6"), QStringLiteral("absentapp"), QStringLiteral("de_DE"));
    Feldspar::loadAppTranslation(QString(), QStringLiteral("absentapp"), QStringLiteral("sw_KE"));
    // The third call fails like the two before it but adds no line, because its locale starts with
    // "en".
    Feldspar::loadAppTranslation(QString(), QStringLiteral("absentapp"), QStringLiteral("en_US"));
    EXPECT_EQ(err.text(), "Unable to load translation file for \"absentapp\" (config \"static-qt6\") and locale "
                          "\"de_DE\".\n"
                          "Unable to load translation file for \"absentapp\" and locale \"sw_KE\".\n");
    EXPECT_EQ(installed.count, 0);
}

TEST_F(TranslationsTest, AppCataloguesForTheDefaultLocaleTryEnglishFirst)
{
    struct Case
    {
        QLocale locale;
        const char *expected;
    };
    // With en_US as the default there is one silent attempt. With sw_KE there are two, en_US and
    // then sw_KE, and only the second is reported.
    for (const Case &c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), ""},
                          Case{QLocale(QLocale::Swahili, QLocale::Kenya),
                               "Unable to load translation file for \"absentapp\" (config \"static-qt6\") and locale "
                               "\"sw_KE\".\n"}}) {
        QLocale::setDefault(c.locale);
        const Testing::StreamCapture err;
        Feldspar::loadAppTranslations(QStringLiteral("static-qt6"), {QStringLiteral("absentapp")});
        EXPECT_EQ(err.text(), c.expected) << c.locale.name().toStdString();
    }
    QLocale::setDefault(QLocale(QLocale::Swahili, QLocale::Kenya));
    // sw_KE is loaded after en_US and the newest translator is asked first, so its text wins.
    Feldspar::loadAppTranslations(QString(), {QStringLiteral("casketapp")});
    EXPECT_EQ(hello(), QStringLiteral("Jambo (beside the executable)"));
}

TEST_F(TranslationsTest, AppCataloguesOfAListInOrderAndOfAnEmptyList)
{
    debugOn();
    const Testing::StreamCapture err;
    // Calls both overloads, with and without a locale, since each has its own loop.
    Feldspar::loadAppTranslations(QString(), {}, QStringLiteral("sw_KE"));
    Feldspar::loadAppTranslations(QString(), {});
    EXPECT_EQ(err.text(), "");
    EXPECT_EQ(installed.count, 0);
    // The missing catalogue comes first, so a count of 1 shows that the loop went on to the second
    // name.
    Feldspar::loadAppTranslations(QString(), {QStringLiteral("absentapp"), QStringLiteral("casketapp")},
                                  QStringLiteral("sw_KE"));
    EXPECT_EQ(installed.count, 1);
}

// The translators are the application's: they go with it, and so does what they translate.
TEST_F(TranslationsTest, LoadedCataloguesBelongToTheApplication)
{
    // Direct children are enough, because the loader makes the application itself the parent of a
    // translator.
    const auto translators = [] {
        return QCoreApplication::instance()->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    };
    // The application may already have translators of its own; subtracting this snapshot leaves
    // the two loaded here, and only those are deleted.
    const auto before = translators();
    Feldspar::loadAppTranslation(QString(), QStringLiteral("casketapp"), QStringLiteral("sw_KE"));
    Feldspar::loadQtTranslations({QStringLiteral("casketembedded")}, QStringLiteral("sw_KE"));
    auto added = translators();
    for (QTranslator *const translator : before) {
        added.removeAll(translator);
    }
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(hello(), QStringLiteral("Jambo (embedded)"));
    // Deleting a QTranslator also removes it from the application, which is why the sample text
    // falls back to its source.
    qDeleteAll(added);
    EXPECT_EQ(hello(), QStringLiteral("Hello"));
}

TEST(ReportTranslationLoad, AssemblesTheLine)
{
    const Testing::StreamCapture err;
    // The first call fills every part of the line. The second leaves config name and path empty,
    // and their parts vanish together with their quotes and brackets.
    Feldspar::reportTranslationLoad("Loading", QStringLiteral("cfg"), QStringLiteral("app"), QStringLiteral("de_DE"),
                                    QStringLiteral("/p"));
    Feldspar::reportTranslationLoad("Unable to load", QString(), QStringLiteral("app"), QStringLiteral("de_DE"),
                                    QString());
    EXPECT_EQ(err.text(), "Loading translation file for \"app\" (config \"cfg\") and locale \"de_DE\" from \"/p\".\n"
                          "Unable to load translation file for \"app\" and locale \"de_DE\".\n");
}

} // namespace
