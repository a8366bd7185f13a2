#pragma once

#include <QString>

namespace Feldspar {

// A file path to put into rich text: HTML-escaped, and breakable only right after its separators, so
// that a long path wraps between folders, never inside a name (at a hyphen or a space in it).
QString richTextPath(const QString &path);

} // namespace Feldspar
