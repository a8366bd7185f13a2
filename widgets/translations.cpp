/*
 * Finds translation catalogues for the toolkit and for applications and installs them into the
 * running application. Both loaders build an ordered list of directories, put the extra path in
 * front and let loadFirst install the first catalogue that loads; the directory it returns, or an
 * empty text, decides what is reported. Qt asks the translator installed last first, so the order
 * of calls decides which text wins. QCoreApplication must exist before any load, since the paths
 * start from its directory and the translators become its children.
 */
#include "widgets/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <iostream>
#include <memory>

namespace Feldspar {

namespace {

constexpr const char *debugVariable = "QT_DEBUG_TRANSLATIONS";
constexpr const char *embeddedTranslations = ":/translations";
constexpr const char *fallbackLocale = "en_US";

// The search paths below are relative to the executable's directory, never the working directory: a
// catalogue planted where the user happens to start the program must not rewrite the password prompts.
QString besideExecutable(const QString &relativePath)
{
    // For an executable in "/opt/a/bin", "../share/qt/translations" becomes
    // "/opt/a/share/qt/translations". The path is cleaned as text, so the directory need not
    // exist.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + relativePath);
}

// Tries the directories in order; on success installs the translator and returns the directory. The
// translator belongs to the application it translates for, and goes with it.
QString loadFirst(const QString &fileName, const QStringList &directories)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString &directory : directories) {
        // load() also tries shortened names, such as x_sw.qm for x_sw_KE, before it gives up on a
        // directory. A shortened match in an earlier directory therefore beats the exact name in a
        // later one.
        if (translator->load(fileName, directory)) {
            QCoreApplication::installTranslator(translator.get());
            // Ownership passes from the unique_ptr to the parent only here; if no directory has
            // the catalogue, the unique_ptr deletes the translator.
            translator.release()->setParent(QCoreApplication::instance());
            return directory;
        }
    }
    return QString();
}

QStringList withExtraPathFirst(QStringList directories)
{
    // An empty entry would make QTranslator look in the working directory, and a hit there would
    // return an empty directory, which callers take for failure.
    if (!extraTranslationPath().isEmpty()) {
        directories.prepend(extraTranslationPath());
    }
    return directories;
}

} // namespace

QString &extraTranslationPath()
{
    // One string for the whole process, constructed on the first call; callers change it through
    // the reference.
    static QString path;
    return path;
}

void loadQtTranslations(const QStringList &repositories)
{
    loadQtTranslations(repositories, QLocale().name());
}

void loadQtTranslations(const QStringList &repositories, const QString &localeName)
{
    const bool debug = qEnvironmentVariableIsSet(debugVariable);
    // The first hit wins, so a catalogue on disk takes precedence over the one compiled in.
    const QStringList directories = withExtraPathFirst({
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        besideExecutable(QStringLiteral("../share/qt/translations")),
        QString::fromLatin1(embeddedTranslations),
    });
    for (const QString &repository : repositories) {
        const QString directory = loadFirst(repository + QLatin1Char('_') + localeName, directories);
        if (!directory.isEmpty()) {
            if (debug) {
                // arg() with several texts replaces all markers in one pass, so a "%1" inside a
                // directory name stays as it is.
                std::cerr << QStringLiteral("Loading translation file for Qt repository \"%1\" and the locale \"%2\" "
                                            "from \"%3\".")
                                 .arg(repository, localeName, directory)
                                 .toLocal8Bit()
                                 .constData()
                          << std::endl;
            }
        } else if (!localeName.startsWith(QLatin1String("en"))) {
            std::cerr << QStringLiteral("Unable to load translation file for Qt repository \"%1\" and locale %2.")
                             .arg(repository, localeName)
                             .toLocal8Bit()
                             .constData()
                      << std::endl;
        }
    }
}

void loadAppTranslations(const QString &configName, const QStringList &applicationNames)
{
    for (const QString &name : applicationNames) {
        loadAppTranslation(configName, name);
    }
}

void loadAppTranslations(const QString &configName, const QStringList &applicationNames, const QString &localeName)
{
    for (const QString &name : applicationNames) {
        loadAppTranslation(configName, name, localeName);
    }
}

void loadAppTranslation(const QString &configName, const QString &applicationName)
{
    // en_US is installed first, so that the default locale's catalogue is asked before it and
    // en_US only fills the gaps.
    const QString fallback = QString::fromLatin1(fallbackLocale);
    loadAppTranslation(configName, applicationName, fallback);
    const QString localeName = QLocale().name();
    // Keeps the same catalogue from being installed twice when the default locale is en_US.
    if (localeName != fallback) {
        loadAppTranslation(configName, applicationName, localeName);
    }
}

void loadAppTranslation(const QString &configName, const QString &applicationName, const QString &localeName)
{
    // "casketdir" with config "static-qt6" gives "casketdir-static-qt6"; four of the directories
    // below contain this name.
    const QString directoryName =
        configName.isEmpty() ? applicationName : applicationName + QLatin1Char('-') + configName;
    const QStringList directories = withExtraPathFirst({
        QCoreApplication::applicationDirPath(),
        besideExecutable(QStringLiteral("../") + directoryName),
        besideExecutable(QStringLiteral("../../") + directoryName),
        besideExecutable(QStringLiteral("translations")),
        besideExecutable(QStringLiteral("../share/") + directoryName + QStringLiteral("/translations")),
        QStringLiteral(CASKET_INSTALL_PREFIX "/share/") + directoryName + QStringLiteral("/translations"),
        QString::fromLatin1(embeddedTranslations),
    });
    const QString directory = loadFirst(applicationName + QLatin1Char('_') + localeName, directories);
    if (!directory.isEmpty()) {
        if (qEnvironmentVariableIsSet(debugVariable)) {
            reportTranslationLoad("Loading", configName, applicationName, localeName, directory);
        }
    } else if (!localeName.startsWith(QLatin1String("en"))) {
        // Locales starting with "en" do not get here; otherwise the en_US attempt above would
        // print a line for each application without an English catalogue.
        reportTranslationLoad("Unable to load", configName, applicationName, localeName, QString());
    }
}

void reportTranslationLoad(const char *event, const QString &configName, const QString &applicationName,
                           const QString &localeName, const QString &path)
{
    // Joined piece by piece rather than with arg(), so percent signs in names and paths need no
    // care.
    QString line =
        QString::fromLatin1(event) + QStringLiteral(" translation file for \"") + applicationName + QLatin1Char('"');
    if (!configName.isEmpty()) {
        line += QStringLiteral(" (config \"") + configName + QStringLiteral("\")");
    }
    line += QStringLiteral(" and locale \"") + localeName + QLatin1Char('"');
    if (!path.isEmpty()) {
        line += QStringLiteral(" from \"") + path + QLatin1Char('"');
    }
    line += QLatin1Char('.');
    // The converted bytes are a temporary that lives until the end of this statement, long enough
    // for the pointer to be printed.
    std::cerr << line.toLocal8Bit().constData() << std::endl;
}

} // namespace Feldspar
