/*
 * Records process-wide Qt and operating system state in a snapshot, describes how two snapshots
 * differ, and puts a recorded state back. current() gathers the values through the small helpers
 * above it; differencesTo() is called on the earlier snapshot with the later one as its argument.
 * restore() takes a fresh snapshot of its own and compares against that, so it needs no second
 * snapshot from the caller. The application object must exist before any of this, and its
 * clipboard and palette calls need a QGuiApplication; style and style sheet are handled just for a
 * QApplication.
 */
#include "testing/gui/applicationstate.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QStyle>
#include <QTranslator>

namespace Testing {

namespace {

QString configurationHome()
{
    // There is no fallback to ~/.config: an unset variable gives an empty string, and
    // configurationFiles() then lists nothing.
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

// Each file below the configuration home with its size and time, so that a rewritten file counts.
QStringList configurationFiles()
{
    QStringList files;
    const QString home = configurationHome();
    if (home.isEmpty()) {
        // QDir takes an empty path for the working directory, which is not what should be listed.
        return files;
    }
    // Hidden brings in dot files. Directories themselves are not listed, so a new empty one goes
    // unnoticed, and links to directories are not followed.
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A file of 120 bytes gives "app/a.ini (120 bytes, 1700000000000)". restore() cuts the
        // name off at the last " (", so the two must change together.
        files << QStringLiteral("%1 (%2 bytes, %3)")
                     .arg(QDir(home).relativeFilePath(info.filePath()))
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Directory iteration has no fixed order; sorted lists compare equal when the files are the
    // same.
    files.sort();
    return files;
}

QList<QPointer<QTranslator>> applicationTranslators()
{
    // QPointer turns null when its translator is deleted, so an old snapshot holds no dangling
    // pointer. Translators that are not direct children of the application object are not seen.
    QList<QPointer<QTranslator>> translators;
    for (QTranslator *const translator :
         QCoreApplication::instance()->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)) {
        translators << translator;
    }
    return translators;
}

QString styleName()
{
    // QApplication::style() needs a QApplication; under a plain QGuiApplication the name stays
    // empty.
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::style()->name() : QString();
}

QString styleSheet()
{
    const auto *const application = qobject_cast<QApplication *>(QCoreApplication::instance());
    return application ? application->styleSheet() : QString();
}

// The entries of before that now lacks and those it has in addition, for a message.
QString listDifference(const QStringList &before, const QStringList &now)
{
    // Before {A, B} and now {B, C} give "-A, +C".
    QStringList parts;
    for (const QString &entry : before) {
        if (!now.contains(entry)) {
            parts << QStringLiteral("-") + entry;
        }
    }
    for (const QString &entry : now) {
        if (!before.contains(entry)) {
            parts << QStringLiteral("+") + entry;
        }
    }
    // Membership is all that was checked, so lists with the same entries in another order, or
    // repeated a different number of times, end up here.
    return parts.isEmpty() ? QStringLiteral("reordered") : parts.join(QStringLiteral(", "));
}

} // namespace

ApplicationState ApplicationState::current()
{
    ApplicationState state;
    state.m_styleName = styleName();
    state.m_styleSheet = styleSheet();
    state.m_palette = QGuiApplication::palette();
    state.m_font = QGuiApplication::font();
    state.m_iconTheme = QIcon::themeName();
    state.m_fallbackIconTheme = QIcon::fallbackThemeName();
    state.m_iconThemeSearchPaths = QIcon::themeSearchPaths();
    state.m_fallbackSearchPaths = QIcon::fallbackSearchPaths();
    // A default-constructed QLocale is the one last given to QLocale::setDefault(), or the
    // system's when none was.
    state.m_locale = QLocale();
    state.m_layoutDirection = QGuiApplication::layoutDirection();
    state.m_translators = applicationTranslators();
    state.m_organizationName = QCoreApplication::organizationName();
    state.m_organizationDomain = QCoreApplication::organizationDomain();
    state.m_applicationName = QCoreApplication::applicationName();
    state.m_applicationVersion = QCoreApplication::applicationVersion();
    state.m_applicationDisplayName = QGuiApplication::applicationDisplayName();
    state.m_libraryPaths = QCoreApplication::libraryPaths();
    // Without clipboard data both members stay empty, which restore() takes as a clipboard to
    // clear. For formats other than text just the name is kept, not the data.
    if (const QMimeData *const data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)) {
        state.m_clipboardText = data->text();
        state.m_clipboardFormats = data->formats();
    }
    state.m_environment = QProcessEnvironment::systemEnvironment().toStringList();
    // Sorted so that the order of the variables does not count as a difference.
    state.m_environment.sort();
    state.m_currentDirectory = QDir::currentPath();
    state.m_configurationFiles = configurationFiles();
    return state;
}

QStringList ApplicationState::differencesTo(const ApplicationState &now) const
{
    QStringList differences;
    // The message is built by the caller even when same is true and is then dropped, so
    // listDifference() also runs on equal lists.
    const auto differ = [&](bool same, const QString &what) {
        if (!same) {
            differences << what;
        }
    };
    differ(m_styleName == now.m_styleName,
           QStringLiteral("the style (\"%1\", was \"%2\")").arg(now.m_styleName, m_styleName));
    differ(m_styleSheet == now.m_styleSheet, QStringLiteral("the application's style sheet (\"%1\", was \"%2\")")
                                                 .arg(now.m_styleSheet.left(80), m_styleSheet.left(80)));
    // Equality of palettes leaves out the resolve mask, which records the roles set explicitly, so
    // it is compared separately.
    differ(m_palette == now.m_palette && m_palette.resolveMask() == now.m_palette.resolveMask(),
           QStringLiteral("the application's palette"));
    differ(m_font == now.m_font,
           QStringLiteral("the application's font (%1, was %2)").arg(now.m_font.toString(), m_font.toString()));
    differ(m_iconTheme == now.m_iconTheme,
           QStringLiteral("the icon theme (\"%1\", was \"%2\")").arg(now.m_iconTheme, m_iconTheme));
    differ(m_fallbackIconTheme == now.m_fallbackIconTheme,
           QStringLiteral("the fallback icon theme (\"%1\", was \"%2\")")
               .arg(now.m_fallbackIconTheme, m_fallbackIconTheme));
    differ(m_iconThemeSearchPaths == now.m_iconThemeSearchPaths,
           QStringLiteral("the icon theme search paths (%1)")
               .arg(listDifference(m_iconThemeSearchPaths, now.m_iconThemeSearchPaths)));
    differ(m_fallbackSearchPaths == now.m_fallbackSearchPaths,
           QStringLiteral("the icon fallback search paths (%1)")
               .arg(listDifference(m_fallbackSearchPaths, now.m_fallbackSearchPaths)));
    differ(m_locale == now.m_locale,
           QStringLiteral("the default locale (%1, was %2)").arg(now.m_locale.name(), m_locale.name()));
    differ(m_layoutDirection == now.m_layoutDirection, QStringLiteral("the layout direction"));
    differ(m_translators == now.m_translators, QStringLiteral("the application's translators (%1, were %2)")
                                                   .arg(now.m_translators.size())
                                                   .arg(m_translators.size()));
    differ(m_organizationName == now.m_organizationName && m_organizationDomain == now.m_organizationDomain &&
               m_applicationName == now.m_applicationName && m_applicationVersion == now.m_applicationVersion &&
               m_applicationDisplayName == now.m_applicationDisplayName,
           QStringLiteral("the application's identity (\"%1\" of \"%2\", was \"%3\" of \"%4\")")
               .arg(now.m_applicationName, now.m_organizationName, m_applicationName, m_organizationName));
    differ(m_libraryPaths == now.m_libraryPaths,
           QStringLiteral("the library paths (%1)").arg(listDifference(m_libraryPaths, now.m_libraryPaths)));
    differ(m_clipboardText == now.m_clipboardText && m_clipboardFormats == now.m_clipboardFormats,
           QStringLiteral("the clipboard (\"%1\" as %2, was \"%3\" as %4)")
               .arg(now.m_clipboardText.left(80), now.m_clipboardFormats.join(QLatin1Char(' ')),
                    m_clipboardText.left(80), m_clipboardFormats.join(QLatin1Char(' '))));
    // A changed variable shows up twice, as in "-A=1, +A=2", because entries are compared with
    // their values.
    differ(m_environment == now.m_environment,
           QStringLiteral("the environment (%1)").arg(listDifference(m_environment, now.m_environment)));
    differ(m_currentDirectory == now.m_currentDirectory,
           QStringLiteral("the working directory (%1, was %2)").arg(now.m_currentDirectory, m_currentDirectory));
    differ(m_configurationFiles == now.m_configurationFiles,
           QStringLiteral("the files of the configuration home (%1)")
               .arg(listDifference(m_configurationFiles, now.m_configurationFiles)));
    return differences;
}

void ApplicationState::restore() const
{
    // Taken once, before anything is changed. Values that an earlier step below can alter are read
    // again where they are needed.
    const ApplicationState now = current();
    auto *const application = qobject_cast<QApplication *>(QCoreApplication::instance());
    // The style sheet goes first and comes back last: it wraps whatever style is set.
    if (application && now.m_styleSheet != m_styleSheet) {
        application->setStyleSheet(QString());
    }
    if (application && now.m_styleName != m_styleName) {
        QApplication::setStyle(m_styleName);
    }
    // Read afresh instead of from now, since setting the style can replace the application's
    // palette.
    if (!(QGuiApplication::palette() == m_palette &&
          QGuiApplication::palette().resolveMask() == m_palette.resolveMask())) {
        QGuiApplication::setPalette(m_palette);
    }
    if (now.m_font != m_font) {
        QGuiApplication::setFont(m_font);
    }
    // This still tests the state from before the sheet was taken off, so a sheet removed above is
    // put back here.
    if (application && now.m_styleSheet != m_styleSheet) {
        application->setStyleSheet(m_styleSheet);
    }
    if (now.m_iconThemeSearchPaths != m_iconThemeSearchPaths) {
        QIcon::setThemeSearchPaths(m_iconThemeSearchPaths);
    }
    if (now.m_fallbackSearchPaths != m_fallbackSearchPaths) {
        QIcon::setFallbackSearchPaths(m_fallbackSearchPaths);
    }
    if (now.m_iconTheme != m_iconTheme) {
        QIcon::setThemeName(m_iconTheme);
    }
    if (now.m_fallbackIconTheme != m_fallbackIconTheme) {
        QIcon::setFallbackThemeName(m_fallbackIconTheme);
    }
    // The loop runs over a copy of the list, so deleting children is fine; a QTranslator
    // uninstalls itself when destroyed. Translators deleted since the snapshot cannot be brought
    // back.
    for (QTranslator *const translator : applicationTranslators()) {
        if (!m_translators.contains(translator)) {
            delete translator;
        }
    }
    if (now.m_locale != m_locale) {
        QLocale::setDefault(m_locale);
    }
    if (now.m_layoutDirection != m_layoutDirection) {
        QGuiApplication::setLayoutDirection(m_layoutDirection);
    }
    QCoreApplication::setOrganizationName(m_organizationName);
    QCoreApplication::setOrganizationDomain(m_organizationDomain);
    QCoreApplication::setApplicationName(m_applicationName);
    QCoreApplication::setApplicationVersion(m_applicationVersion);
    // Qt falls back to the application name when no display name is set. Reading it after
    // setApplicationName() lets a display name that merely followed the name match again, and the
    // fallback stays in force.
    if (QGuiApplication::applicationDisplayName() != m_applicationDisplayName) {
        QGuiApplication::setApplicationDisplayName(m_applicationDisplayName);
    }
    if (now.m_libraryPaths != m_libraryPaths) {
        QCoreApplication::setLibraryPaths(m_libraryPaths);
    }
    if (now.m_clipboardText != m_clipboardText || now.m_clipboardFormats != m_clipboardFormats) {
        if (m_clipboardFormats.isEmpty()) {
            QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        } else {
            QGuiApplication::clipboard()->setText(m_clipboardText, QClipboard::Clipboard);
        }
    }
    // Unsetting must come before setting. If A=1 became A=2, the entry "A=2" removes A here and
    // "A=1" sets it in the next loop; the other way round, A would end up unset.
    for (const QString &entry : now.m_environment) {
        if (!m_environment.contains(entry)) {
            qunsetenv(entry.left(entry.indexOf(QLatin1Char('='))).toLocal8Bit().constData());
        }
    }
    for (const QString &entry : m_environment) {
        if (!now.m_environment.contains(entry)) {
            // The first equals sign ends the name, as a value may hold more of them: "OPTS=a=b"
            // gives OPTS and "a=b".
            const auto equals = entry.indexOf(QLatin1Char('='));
            qputenv(entry.left(equals).toLocal8Bit().constData(), entry.mid(equals + 1).toLocal8Bit());
        }
    }
    QDir::setCurrent(m_currentDirectory);
    // New files go; a file that was rewritten stays as it is now, and is reported.
    const QString home = configurationHome();
    for (const QString &file : now.m_configurationFiles) {
        if (!m_configurationFiles.contains(file)) {
            // The last " (" is the one configurationFiles() added, so "a (1).txt (5 bytes, 9)"
            // gives "a (1).txt".
            const QString name = file.left(file.lastIndexOf(QStringLiteral(" (")));
            bool existed = false;
            for (const QString &old : m_configurationFiles) {
                // With "a.ini (5 bytes, 9)" recorded and "a.ini (7 bytes, 12)" present now, the
                // name matches and the file is kept. The " (" in the prefix stops "a.ini" from
                // matching "a.ini.bak".
                existed = existed || old.startsWith(name + QStringLiteral(" ("));
            }
            if (!existed) {
                QFile::remove(QDir(home).filePath(name));
            }
        }
    }
}

} // namespace Testing
