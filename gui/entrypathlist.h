#pragma once

#include <QByteArray>

#include <list>
#include <string>
#include <vector>

namespace QtGui {

// The MIME type of entries dragged within the entry tree.
inline constexpr char entryPathListMimeType[] = "application/x-entrymodelpathlistmove";

using LabelPath = std::list<std::string>;

// Label paths as QDataStream writes them by default: per path a signed 32-bit label count, then each
// label as a QString (32-bit byte length, UTF-16 big-endian); no record count, nothing around them.
QByteArray writeEntryPathList(const std::vector<LabelPath> &paths);
// Reads records up to the end of the data; a record that is cut short or claims more labels than the
// remaining bytes can hold ends the list. Labels come back as UTF-8.
std::vector<LabelPath> readEntryPathList(const QByteArray &data);

} // namespace QtGui
