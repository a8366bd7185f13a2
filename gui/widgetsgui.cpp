/*
 * Starts the GUI in a fixed order: application identity and crypto first, then the application
 * object, settings, translations and the main window. Stored Qt settings are applied before the
 * command line's arguments, which are told whether a custom font is set. Control then stays in the
 * event loop until the program quits.
 */
#include "gui/widgetsgui.h"

#include "gui/mainwindow.h"
#include "gui/settingsmove.h"
#include "storefile/crypto/crypto.h"
#include "support/applicationidentity.h"
#include "widgets/applicationkind.h"
#include "widgets/applyarguments.h"
#include "widgets/qtguisettings.h"
#include "widgets/translations.h"

#include <QApplication>
#include <QSettings>

namespace QtGui {

namespace {

constexpr const char *settingsOrganization = "casketkeeper";
constexpr const char *appTranslationConfiguration = "static-qt6";

} // namespace

int runWidgetsGui(int argc, char *argv[], const Basalt::QtGuiArguments &qtGuiArguments, const QString &fileName)
{
    QCoreApplication::setOrganizationName(QString::fromUtf8(Basalt::ApplicationIdentity::author));
    QCoreApplication::setOrganizationDomain(QLatin1String(""));
    QCoreApplication::setApplicationName(QString::fromUtf8(Basalt::ApplicationIdentity::name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(Basalt::ApplicationIdentity::version));
    Feldspar::prepareApplication();
    Io::initCrypto();

    QApplication application(argc, argv);
    Feldspar::QtGuiSettings qtSettings;
    // With an organization but no application name, this is casketkeeper.ini directly in the
    // user's configuration directory.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(settingsOrganization),
                       QString());
    moveOldSettings(settings.fileName());
    // Rereads the file, so values written to it since settings was constructed reach restore().
    settings.sync();
    qtSettings.restore(settings);
    qtSettings.apply();
    Feldspar::applyArguments(qtGuiArguments, qtSettings.hasCustomFont());
    Feldspar::loadQtTranslations({QStringLiteral("qtbase")});
    Feldspar::loadAppTranslations(QString::fromLatin1(appTranslationConfiguration), {});

    // Declared after both settings objects it is given, so it is destroyed before them.
    MainWindow mainWindow(settings, &qtSettings);
    mainWindow.show();
    if (!fileName.isEmpty()) {
        mainWindow.openFile(fileName, Io::VellumOpenFlags::None);
    }
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &Io::cleanCrypto);
    return application.exec();
}

} // namespace QtGui
