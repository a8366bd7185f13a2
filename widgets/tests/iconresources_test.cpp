/*
 * Checks that an SVG icon compiled into the program is readable before any registration call, and
 * that the register and unregister functions, under both pairs of names, make it appear and
 * vanish.
 */
#include "widgets/iconresources.h"

#include <QFile>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr const char *iconPath = ":/feldspar/icons/hicolor/48x48/apps/qtcreator.svg";

TEST(IconResources, TheSettingsIconIsThereFromTheStart)
{
    QFile file(QString::fromLatin1(iconPath));
    ASSERT_TRUE(file.open(QFile::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("<?xml"));
    EXPECT_FALSE(QIcon(QString::fromLatin1(iconPath)).pixmap(48, 48).isNull());
}

TEST(IconResources, UnregisterAndRegisterAgain)
{
    const QString icon = QString::fromLatin1(iconPath);
    EXPECT_EQ(Feldspar::registerIconResources(), 1);
    EXPECT_TRUE(QFile::exists(icon));
    EXPECT_EQ(Feldspar::unregisterIconResources(), 1);
    EXPECT_FALSE(QFile::exists(icon));
    EXPECT_EQ(Feldspar::initIconResources(), 1);
    EXPECT_TRUE(QFile::exists(icon));
    EXPECT_EQ(Feldspar::cleanupIconResources(), 1);
    EXPECT_FALSE(QFile::exists(icon));
    // Registering last leaves the icon in place for tests that run later in the same process.
    EXPECT_EQ(Feldspar::registerIconResources(), 1);
    EXPECT_TRUE(QFile::exists(icon));
}

} // namespace
