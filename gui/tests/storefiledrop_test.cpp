/*
 * Checks which drops QtGui::droppedStoreFilePath accepts as a store file. dropped() wraps the mime
 * data in a drop event and returns the resulting path, which is empty for a refusal. The fixture
 * supplies one real file in a temporary directory, and the tests offer it as a URL or as text,
 * next to things that must be refused.
 */
#include "gui/storefiledrop.h"

#include "testing/temporarydirectory.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString dropped(const QMimeData &data)
{
    // The event keeps only a pointer to the data, which must therefore outlive it.
    const QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    return QtGui::droppedStoreFilePath(event);
}

class StoreFileDrop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("CSKP");
    }

    Testing::TemporaryDirectory directory;
    // Members are initialised in the order of declaration, so directory, folder and store must
    // stay in this order.
    const QString folder = QString::fromStdString(directory.path().string());
    // The blank, the umlaut and the literal "%41" reveal wrong URL decoding: decoded once too
    // often, "%41" would become "A".
    const QString store = folder + QStringLiteral("/accounts \u00e4 %41.cskpr");
};

TEST_F(StoreFileDrop, TakesAnExistingFileFromAFileUrl)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(store), QUrl::fromLocalFile(folder + QStringLiteral("/other"))});
    EXPECT_EQ(dropped(data), store);
}

TEST_F(StoreFileDrop, TakesPlainTextWithoutUrlsAsThePath)
{
    QMimeData data;
    data.setText(store);
    EXPECT_EQ(dropped(data), store);
}

TEST_F(StoreFileDrop, RefusesWhatIsNoExistingRegularFile)
{
    // A named pipe exists but is not a regular file, so a mere check for existence would let it
    // through.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {folder + QStringLiteral("/fifo")}), 0);
    const QList<QList<QUrl>> urlLists{
        {QUrl(QStringLiteral("https://example.org/accounts.cskpr"))},
        {QUrl(QStringLiteral("https://example.org/x")), QUrl::fromLocalFile(store)},
        {QUrl::fromLocalFile(folder + QStringLiteral("/missing.cskpr"))},
        {QUrl::fromLocalFile(folder)},
        {QUrl::fromLocalFile(folder + QStringLiteral("/fifo"))},
    };
    for (const QList<QUrl> &urls : urlLists) {
        QMimeData data;
        data.setUrls(urls);
        data.setText(store); // a URL list wins over the text
        EXPECT_TRUE(dropped(data).isEmpty()) << urls.front().toString().toStdString();
    }
    // The last text is the valid path with a line break added: it is not trimmed into a match.
    for (const QString &text : {QStringLiteral("s3cr\u00e9t"), QString(), folder, store + QStringLiteral("\n")}) {
        QMimeData data;
        data.setText(text);
        EXPECT_TRUE(dropped(data).isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(dropped(QMimeData()).isEmpty());
}

} // namespace
