/*
 * Checks how moveOldSettings() carries a settings file from its old name to the current one:
 * alone, beside a current file, absent, and when it cannot be moved. The fixture gets both paths
 * from QSettings and makes sure that neither file exists; the tests then write files byte by byte,
 * run the move and look at what is on disk.
 */
#include "gui/settingsmove.h"

#include "testing/gui/applicationstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The settings files live in the configuration home of the test binary; each test starts without
// them, and the files it writes go again with the application's identity when it ends.
class SettingsMove : public testing::Test
{
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Velquinn"));
        QCoreApplication::setApplicationName(QStringLiteral("Casket Keeper (Qt 6)"));
        // The temporary QSettings objects serve just to work out the file names; no value is set
        // in them, so they leave no file behind.
        oldFile = QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velquinn"),
                            QStringLiteral("Casket Keeper (Qt 6)"))
                      .fileName();
        currentFile =
            QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("casketkeeper"), QString()).fileName();
        ASSERT_NE(oldFile, currentFile);
        // Stops the test before it writes anything if the path lies outside the configuration home
        // set for it, where it could reach a user's own settings.
        ASSERT_TRUE(currentFile.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        ASSERT_FALSE(QFile::exists(oldFile));
        ASSERT_FALSE(QFile::exists(currentFile));
    }

    // A failed assertion in here leaves this function but not the calling test, which goes on
    // without the file.
    static void write(const QString &path, const QByteArray &contents)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A file that is missing or cannot be opened reads as empty, the same as an empty one, so
    // tests compare with contents that are not empty.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // As a member it is constructed before SetUp() changes the application's names.
    const Testing::ApplicationStateKeeper applicationState;
    QString oldFile;
    QString currentFile;
};

TEST_F(SettingsMove, FileNamesAreTheOrganisationsAndTheApplicationsOne)
{
    EXPECT_TRUE(oldFile.endsWith(QLatin1String("/Velquinn/Casket Keeper (Qt 6).ini"))) << oldFile.toStdString();
    EXPECT_TRUE(currentFile.endsWith(QLatin1String("/casketkeeper.ini"))) << currentFile.toStdString();
}

TEST_F(SettingsMove, OnlyTheOldFileIsMovedAndTakesEffect)
{
    write(oldFile, "[mainwindow]\naccountfilter=moved\n");
    QtGui::moveOldSettings(currentFile);
    EXPECT_FALSE(QFile::exists(oldFile));
    // Opened after the move and under the current name, so the value can only come from the moved
    // file; the group and the key are joined by a slash.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("casketkeeper"), QString());
    settings.sync();
    EXPECT_EQ(settings.value(QStringLiteral("mainwindow/accountfilter")).toString(), QStringLiteral("moved"));
}

TEST_F(SettingsMove, WithBothFilesTheCurrentOneWinsAndTheOldOneGoes)
{
    write(oldFile, "[mainwindow]\naccountfilter=old\n");
    write(currentFile, "[mainwindow]\naccountfilter=current\n");
    QtGui::moveOldSettings(currentFile);
    EXPECT_FALSE(QFile::exists(oldFile));
    // Comparing the whole contents also shows that nothing of the old file was merged in.
    EXPECT_EQ(read(currentFile), QByteArray("[mainwindow]\naccountfilter=current\n"));
}

TEST_F(SettingsMove, WithoutAnOldFileNothingIsWritten)
{
    QtGui::moveOldSettings(currentFile);
    EXPECT_FALSE(QFile::exists(currentFile));
}

TEST_F(SettingsMove, AnOldFileThatCannotBeMovedIsKept)
{
    write(oldFile, "[mainwindow]\naccountfilter=old\n");
    // A file where the current file's directory belongs: the rename fails, and nothing says the
    // settings are safe elsewhere.
    write(currentFile, "in the way");
    // Uses the existing file as if it were a directory, so this target path cannot be created.
    QtGui::moveOldSettings(currentFile + QStringLiteral("/casketkeeper.ini"));
    EXPECT_EQ(read(oldFile), QByteArray("[mainwindow]\naccountfilter=old\n"));
}

} // namespace
