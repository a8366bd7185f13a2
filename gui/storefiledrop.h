#pragma once

#include <QString>

class QDropEvent;

namespace QtGui {

// The store file that a drag over the main window carries, or an empty text when it carries none
// that may be opened. Drags that start in one of our own widgets carry none: a field row holds
// password values in the clear, and its text must never be taken for a path. From elsewhere, the
// first URL gives the path when it is a file URL; without URLs the text is the path. Only a path
// naming an existing regular file is given back.
QString droppedStoreFilePath(const QDropEvent &event);

} // namespace QtGui
