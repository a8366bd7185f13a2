/*
 * Reads a store file's path out of a drag event and remembers what the drag offered on entering,
 * so that a later event without usable data can fall back on it. Whichever path is used, it is
 * checked against the file system at that moment.
 */
#include "gui/storefiledrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace QtGui {

QString droppedStoreFilePath(const QDropEvent &event, StoreFileAddress address)
{
    // source() is only set for a drag that this application started.
    if (event.source()) {
        return QString();
    }
    const QMimeData *const data = event.mimeData();
    if (!data) {
        return QString();
    }
    QString path;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() && urls.front().scheme() == QLatin1String("file")) {
            // Decoding turns "/tmp/a%20b" into "/tmp/a b". Later URLs are not looked at, nor is
            // text that comes with a URL of another kind.
            path = urls.front().path(QUrl::FullyDecoded);
        }
    } else if (data->hasText() && address == StoreFileAddress::UrlOrText) {
        path = data->text();
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return QString();
    }
    return path;
}

QString StoreFileDrag::offeredPath(const QDropEvent &event, StoreFileAddress address)
{
    QString path = droppedStoreFilePath(event, address);
    if (event.type() == QEvent::DragEnter) {
        // Stored even when empty, so that nothing offered by an earlier drag is left over.
        m_pathAtEnter = path;
    } else if (path.isEmpty() && !event.source() && QFileInfo(m_pathAtEnter).isFile()) {
        path = m_pathAtEnter;
    }
    if (event.type() == QEvent::Drop) {
        m_pathAtEnter.clear();
    }
    return path;
}

} // namespace QtGui
