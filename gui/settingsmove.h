#pragma once

#include <QString>

namespace QtGui {

// Moves the settings file of the older location (named after the organisation and the application's
// display name) onto currentFileName. The old file is removed only once it was moved, or when the
// current file exists already (it then wins); a move that fails for another reason keeps it.
void moveOldSettings(const QString &currentFileName);

} // namespace QtGui
