/*
 * Checks that openPathInDesktop hands the desktop one file URL that still names the path it was
 * given. The fixture registers a recorder as Qt's handler for the file scheme, so the URL lands in
 * a list and no program starts. The tests then compare that entry with the path.
 */
#include "widgets/desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop: records the URLs it is asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

class OpenPathInDesktopTest : public ::testing::Test
{
protected:
    // Qt finds the slot by its name at run time, so renaming open breaks this without a compile
    // error.
    void SetUp() override { QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open"); }
    // The handler is process-wide and points at this fixture's recorder, which dies with the test.
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    UrlRecorder recorder;
};

TEST_F(OpenPathInDesktopTest, OpensTheLocalFilesUrl)
{
    EXPECT_TRUE(Feldspar::openPathInDesktop(QStringLiteral("/home/me/My Stores/a#b?.cskpr")));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QStringLiteral("/home/me/My Stores/a#b?.cskpr")));
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QStringLiteral("/home/me/My Stores/a#b?.cskpr"));
}

TEST_F(OpenPathInDesktopTest, ResolvesARelativePathAgainstTheWorkingDirectory)
{
    EXPECT_TRUE(Feldspar::openPathInDesktop(QStringLiteral("data/x")));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QDir::current().absoluteFilePath(QStringLiteral("data/x")));
}

TEST_F(OpenPathInDesktopTest, KeepsBackslashesOfLinuxFileNames)
{
    EXPECT_TRUE(Feldspar::openPathInDesktop(QStringLiteral("/tmp/a\\b")));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), QStringLiteral("/tmp/a\\b"));
}

} // namespace

#include "desktop_test.moc"
