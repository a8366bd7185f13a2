#pragma once

#include <QString>

namespace Feldspar {

// Opens a local file or directory with the desktop's default application; false when that fails.
bool openPathInDesktop(const QString &path);

} // namespace Feldspar
