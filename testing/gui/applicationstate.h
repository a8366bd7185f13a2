#pragma once

#include <QFont>
#include <QList>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTranslator;

namespace Testing {

// What a GUI test can change for the whole process and what a later test would see: the
// application's style, style sheet, palette and font, the icon theme, the default locale, the
// translators the application owns, its identity, its library paths, the clipboard, the environment,
// the working directory and the files in the configuration home. Every GUI test binary compares it before and
// after each test (testing/gui/guimain.cpp); a fixture that changes it on purpose keeps it with an
// ApplicationStateKeeper.
class ApplicationState
{
public:
    static ApplicationState current();

    // The aspects in which now differs from this state, one phrase each; empty when none does.
    QStringList differencesTo(const ApplicationState &now) const;
    // Puts this state back into effect; translators installed since are deleted.
    void restore() const;

private:
    QString m_styleName;
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
    QString m_iconTheme;
    QString m_fallbackIconTheme;
    QStringList m_iconThemeSearchPaths;
    QStringList m_fallbackSearchPaths;
    QLocale m_locale;
    Qt::LayoutDirection m_layoutDirection = Qt::LeftToRight;
    QList<QPointer<QTranslator>> m_translators;
    QString m_organizationName;
    QString m_organizationDomain;
    QString m_applicationName;
    QString m_applicationVersion;
    QString m_applicationDisplayName;
    QStringList m_libraryPaths;
    QString m_clipboardText;
    QStringList m_clipboardFormats;
    QStringList m_environment;
    QString m_currentDirectory;
    QStringList m_configurationFiles;
};

// Restores the application state it found when it goes; a fixture member declared before what the
// fixture sets up.
class ApplicationStateKeeper
{
public:
    ApplicationStateKeeper()
        : m_state(ApplicationState::current())
    {}
    ApplicationStateKeeper(const ApplicationStateKeeper &) = delete;
    ApplicationStateKeeper &operator=(const ApplicationStateKeeper &) = delete;
    ~ApplicationStateKeeper() { m_state.restore(); }

private:
    ApplicationState m_state;
};

} // namespace Testing
