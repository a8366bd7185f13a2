/*
 * Checks which path, if any, is taken from data dropped on a window. Two helpers wrap mime data in
 * Qt's drag and drop events: dropped() asks about a single drop, while offered() feeds a
 * StoreFileDrag, which remembers between the events of one drag. An empty string stands for a
 * refusal in both. The fixture supplies a real file, since a path has to exist to be accepted.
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

// The event merely points to the mime data, which stays with the caller; it is built and used
// within this call, so the data outlives it.
QString dropped(const QMimeData &data, QtGui::StoreFileAddress address = QtGui::StoreFileAddress::UrlOrText)
{
    const QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    return QtGui::droppedStoreFilePath(event, address);
}

// What a StoreFileDrag makes of one event of a drag.
QString offered(QtGui::StoreFileDrag &drag, QEvent::Type type, const QMimeData &data,
                QtGui::StoreFileAddress address = QtGui::StoreFileAddress::UrlOrText)
{
    // Enter and move have event classes of their own, which set the type themselves; the plain
    // QDropEvent at the end is given the type explicitly.
    if (type == QEvent::DragEnter) {
        const QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        return drag.offeredPath(enter, address);
    }
    if (type == QEvent::DragMove) {
        const QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        return drag.offeredPath(move, address);
    }
    const QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, type);
    return drag.offeredPath(drop, address);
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
    const QString folder = QString::fromStdString(directory.path().string());
    // The name tests the conversion between path and URL: a blank, a letter outside ASCII, and
    // "%41", which would turn into "A" if the path were percent-decoded once too often. The
    // members must stay in this order, as each is initialised from the one before.
    const QString store = folder + QStringLiteral("/accounts \u00e4 %41.cskpr");
};

TEST_F(StoreFileDrop, TakesAnExistingFileFromAFileUrl)
{
    QMimeData data;
    // Of several URLs the first one counts; the second names a file that does not exist.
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
    // A fifo exists but is not a regular file, so a mere check for existence would let it through.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {folder + QStringLiteral("/fifo")}), 0);
    // In the second list the good file comes after a web address: the first URL decides, and a
    // later one does not make up for it.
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
    // The last text is the right path with a line break behind it: text is taken as it stands,
    // without trimming, and no file has that name.
    for (const QString &text : {QStringLiteral("s3cr\u00e9t"), QString(), folder, store + QStringLiteral("\n")}) {
        QMimeData data;
        data.setText(text);
        EXPECT_TRUE(dropped(data).isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(dropped(QMimeData()).isEmpty());
}

// Over the field table and the filter, which take dropped text, only a file URL names a store; a
// URL still wins over the text that comes with it.
TEST_F(StoreFileDrop, OverATextTakerTakesOnlyAFileUrl)
{
    // The same call with both kinds of data shows the order: the URL is used and the text beside
    // it is ignored.
    QMimeData both;
    both.setUrls({QUrl::fromLocalFile(store)});
    both.setText(QStringLiteral("typed text"));
    EXPECT_EQ(dropped(both, QtGui::StoreFileAddress::UrlOnly), store);
    QMimeData text;
    text.setText(store);
    EXPECT_TRUE(dropped(text, QtGui::StoreFileAddress::UrlOnly).isEmpty());
}

// A drop whose data comes back empty stands on what its drag offered when it entered, once; a drag
// that offered nothing gets nothing.
TEST_F(StoreFileDrop, ADropWithoutDataTakesWhatTheDragOfferedAtItsEnter)
{
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(store)});
    const QMimeData empty;
    QtGui::StoreFileDrag drag;
    EXPECT_EQ(offered(drag, QEvent::DragEnter, file), store);
    // The empty events get the path remembered from the enter. The first drop uses it up, so a
    // second drop without a new enter gets nothing.
    EXPECT_EQ(offered(drag, QEvent::DragMove, empty), store);
    EXPECT_EQ(offered(drag, QEvent::Drop, empty), store);
    EXPECT_TRUE(offered(drag, QEvent::Drop, empty).isEmpty()) << "that drag is over";

    QMimeData text;
    text.setText(store);
    // A new enter fills the memory again, so the next step has something to replace.
    EXPECT_EQ(offered(drag, QEvent::DragEnter, file), store);
    // The text holds a valid path, but UrlOnly refuses it, and this enter must also wipe out the
    // file offered just before. Otherwise the empty move and drop below would return a path that
    // belongs to another drag.
    EXPECT_TRUE(offered(drag, QEvent::DragEnter, text, QtGui::StoreFileAddress::UrlOnly).isEmpty())
        << "the drag entered a text taker";
    EXPECT_TRUE(offered(drag, QEvent::DragMove, empty, QtGui::StoreFileAddress::UrlOnly).isEmpty());
    EXPECT_TRUE(offered(drag, QEvent::Drop, empty, QtGui::StoreFileAddress::UrlOnly).isEmpty());
}

} // namespace
