/*
 * Checks that readStyleSheetFile returns the text of a regular file, and that for a directory, a
 * FIFO, a device or a file over the size bound it returns an empty text and reports on standard
 * error. The tests create what they read in the fixture's temporary directory and compare the
 * captured output with the exact messages. FIFO reads go through a helper with a time limit on a
 * second thread, because opening a FIFO for reading can wait for a writer without end. The last
 * test takes the same route through QtGuiSettings::apply.
 */
#include "widgets/stylesheetfile.h"

#include "widgets/qtguisettings.h"

#include "testing/gui/qtprinters.h"
#include "testing/streamcapture.h"
#include "testing/temporarydirectory.h"

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class StyleSheetFile : public ::testing::Test
{
protected:
    QString path(const char *name) const { return QString::fromStdString(directory.file(name)); }
    void writeFile(const char *name, const QByteArray &contents) const
    {
        QFile file(path(name));
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the file.
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        ASSERT_EQ(file.write(contents), contents.size());
    }
    void makeFifo(const char *name) const { ASSERT_EQ(::mkfifo(directory.file(name).c_str(), 0600), 0); }

    // Runs read on another thread, so that a read that blocks on a FIFO fails the test instead of
    // hanging it: after a while the FIFO gets a writer, which lets the read end. Returns what went to
    // standard error.
    static std::string readWithoutBlocking(const std::function<void()> &read, const QString &fifo)
    {
        // Capturing starts before the thread does, so nothing the read prints is missed.
        const Testing::StreamCapture err;
        auto reading = std::async(std::launch::async, read);
        if (reading.wait_for(10s) == std::future_status::timeout) {
            ADD_FAILURE() << "reading the style sheet blocks on the FIFO";
            // Opening the write end releases a reader stuck in open. The writer closes at the end
            // of this block, before get(), so the reader then meets the end of the file and
            // returns.
            QFile writer(fifo);
            EXPECT_TRUE(writer.open(QFile::WriteOnly));
        }
        // Waits for the thread, so that text() sees the whole output, and rethrows what read
        // threw.
        reading.get();
        return err.text();
    }
    std::string openAndReadFailures(const char *name) const { return openAndReadFailures(path(name)); }
    static std::string openAndReadFailures(const QString &path)
    {
        return QStringLiteral("Unable to open the specified stylesheet \"%1\".\n"
                              "Unable to read the specified stylesheet \"%1\".\n")
            .arg(path)
            .toStdString();
    }

    Testing::TemporaryDirectory directory;
};

TEST_F(StyleSheetFile, ARegularFileIsReadWholeAsUtf8)
{
    // The bytes c3 a4 are one character in UTF-8; decoded as Latin-1 they would give two and the
    // comparison would fail.
    writeFile("style.qss", "QLabel { qproperty-text: \"\xc3\xa4\"; }");
    const Testing::StreamCapture err;
    EXPECT_EQ(Feldspar::readStyleSheetFile(path("style.qss")), QStringLiteral("QLabel { qproperty-text: \"ä\"; }"));
    EXPECT_EQ(err.text(), "");
}

TEST_F(StyleSheetFile, AFileOfTheBoundIsReadAndOneByteMoreIsSkipped)
{
    // Spaces take one byte each, so the decoded text has as many characters as the file has bytes:
    // 4194304 are read, 4194305 are refused.
    const QByteArray atBound(Feldspar::maximumStyleSheetSize, ' ');
    writeFile("bound.qss", atBound);
    writeFile("larger.qss", atBound + ' ');
    const Testing::StreamCapture err;
    EXPECT_EQ(Feldspar::readStyleSheetFile(path("bound.qss")).size(), Feldspar::maximumStyleSheetSize);
    EXPECT_TRUE(Feldspar::readStyleSheetFile(path("larger.qss")).isEmpty());
    EXPECT_EQ(err.text(), QStringLiteral("Unable to read the specified stylesheet \"%1\" because it is larger than "
                                         "4194304 bytes.\n")
                              .arg(path("larger.qss"))
                              .toStdString());
}

TEST_F(StyleSheetFile, ADirectoryIsSkipped)
{
    const QString folder = QString::fromStdString(directory.path().string());
    const Testing::StreamCapture err;
    EXPECT_TRUE(Feldspar::readStyleSheetFile(folder).isEmpty());
    EXPECT_EQ(err.text(), openAndReadFailures(folder));
}

TEST_F(StyleSheetFile, AFifoIsSkippedWithoutWaitingForAWriter)
{
    makeFifo("fifo.qss");
    // Starts out not empty, so that the check below passes only if the read assigned its result.
    QString styleSheet = QStringLiteral("unset");
    const std::string messages =
        readWithoutBlocking([&] { styleSheet = Feldspar::readStyleSheetFile(path("fifo.qss")); }, path("fifo.qss"));
    EXPECT_TRUE(styleSheet.isEmpty());
    EXPECT_EQ(messages, openAndReadFailures("fifo.qss"));
}

TEST_F(StyleSheetFile, ACharacterDeviceIsSkipped)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    // The numbers of /dev/zero, which a read would never finish.
    ASSERT_EQ(::mknod(directory.file("zero.qss").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
    const Testing::StreamCapture err;
    EXPECT_TRUE(Feldspar::readStyleSheetFile(path("zero.qss")).isEmpty());
    EXPECT_EQ(err.text(), openAndReadFailures("zero.qss"));
}

TEST_F(StyleSheetFile, SettingsNamingAFifoApplyTheRestAndNoStyleSheet)
{
    makeFifo("fifo.qss");
    Feldspar::QtGuiSettings settings;
    settings.data().customStyleSheet = true;
    settings.data().styleSheetPath = path("fifo.qss");
    settings.data().customLocale = true;
    settings.data().localeName = QStringLiteral("de_DE");
    const QLocale locale;
    const QString styleSheet = qApp->styleSheet();
    const std::string messages = readWithoutBlocking([&] { settings.apply(); }, path("fifo.qss"));
    // Takes the default that apply() set before the next line restores the earlier one; the
    // default locale is shared by the whole process, so later tests would see it.
    const QLocale applied;
    QLocale::setDefault(locale);
    EXPECT_EQ(messages, openAndReadFailures("fifo.qss"));
    EXPECT_EQ(qApp->styleSheet(), styleSheet);
    EXPECT_EQ(applied.language(), QLocale::German) << "the steps after the style sheet still run";
}

} // namespace
