#pragma once

#include <QString>
#include <QStringList>

namespace Feldspar {

// A further directory both loaders search first; empty for none. Kept in the settings ("trpath").
QString &extraTranslationPath();

// Loads and installs the toolkit's catalogue of each repository ("qtbase", …) for the default locale
// or the given one. Failures and, with QT_DEBUG_TRANSLATIONS set, successes are reported on standard
// error; nothing throws.
void loadQtTranslations(const QStringList &repositories);
void loadQtTranslations(const QStringList &repositories, const QString &localeName);

// Loads and installs the catalogues named after applications: for each name the en_US catalogue and,
// when the default locale is another, that one too; or only the given locale's.
void loadAppTranslations(const QString &configName, const QStringList &applicationNames);
void loadAppTranslations(const QString &configName, const QStringList &applicationNames, const QString &localeName);
void loadAppTranslation(const QString &configName, const QString &applicationName);
void loadAppTranslation(const QString &configName, const QString &applicationName, const QString &localeName);

// One line on standard error: event + " translation file for \"app\" (config \"c\") and locale …".
void reportTranslationLoad(const char *event, const QString &configName, const QString &applicationName,
                           const QString &localeName, const QString &path);

} // namespace Feldspar
