/*
 * Turns label paths into a byte array and back; the writer lays out labels by hand in the form in
 * which the reader's QDataStream expects a QString.
 */
#include "gui/entrypathlist.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

namespace QtGui {

namespace {
// Every label takes at least its length word.
constexpr qint64 minimumLabelBytes = 4;
} // namespace

QByteArray writeEntryPathList(const std::vector<LabelPath> &paths)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    for (const auto &path : paths) {
        stream << static_cast<qint32>(path.size());
        for (const auto &label : path) {
            // Written by hand: an empty label must be the length 0, never QDataStream's null marker.
            const auto utf16 = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
            // The length counts bytes, two per UTF-16 unit. The path "a", "bc" takes 18 bytes: 4
            // for the count, 4 + 2 and 4 + 4 for the labels.
            const auto byteLength = utf16.size() * 2;
            stream << static_cast<quint32>(byteLength);
            for (const auto unit : utf16) {
                stream << static_cast<quint16>(unit.unicode());
            }
        }
    }
    return data;
}

std::vector<LabelPath> readEntryPathList(const QByteArray &data)
{
    std::vector<LabelPath> paths;
    QDataStream stream(data);
    while (!stream.atEnd()) {
        qint32 labelCount = 0;
        stream >> labelCount;
        const auto remaining = stream.device()->bytesAvailable();
        // Checked before the loop, so a huge count can't start it: with 10 bytes left, at most 2
        // labels are accepted.
        if (stream.status() != QDataStream::Ok || labelCount < 0 || labelCount > remaining / minimumLabelBytes) {
            break;
        }
        LabelPath path;
        for (qint32 i = 0; i < labelCount; ++i) {
            QString label;
            stream >> label;
            if (stream.status() != QDataStream::Ok) {
                // The half-read path is dropped; the complete ones before it are kept.
                return paths;
            }
            path.push_back(label.toStdString());
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace QtGui
