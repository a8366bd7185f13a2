#pragma once

#include <QString>
#include <QtGlobal>

namespace Feldspar {

// The largest style-sheet file read. Real style sheets are kilobytes; a settings file naming anything
// bigger (a disk image, a log) must not stall the start or fill the memory.
inline constexpr qint64 maximumStyleSheetSize = 4 * 1024 * 1024;

// The style sheet in the file at path, as UTF-8 text; empty when the file is unusable, which is then
// reported on standard error. Only a regular file of at most maximumStyleSheetSize bytes is read: a
// FIFO, a device or a directory is refused without blocking, before a byte is read.
QString readStyleSheetFile(const QString &path);

// One line on standard error: what + " the specified stylesheet \"" + path + "\"" + why + ".".
void reportStyleSheet(const char *what, const QString &path, const char *why = "");

} // namespace Feldspar
