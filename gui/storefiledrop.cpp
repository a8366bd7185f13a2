/*
 * Narrows a drop down to one local path, giving an empty text at the first test that fails.
 */
#include "gui/storefiledrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace QtGui {

QString droppedStoreFilePath(const QDropEvent &event)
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
    // URLs take precedence over text: if the first one is not a file URL, the text is not tried
    // and path stays empty.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (!urls.isEmpty() && urls.front().scheme() == QLatin1String("file")) {
            path = urls.front().path(QUrl::FullyDecoded);
        }
    } else if (data->hasText()) {
        path = data->text();
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return QString();
    }
    return path;
}

} // namespace QtGui
