#pragma once

#include <QString>

class QDropEvent;

namespace QtGui {

// Where a drag may carry the address of a store file: a file URL, or (without URLs) the text itself.
// Over a widget that takes dropped text as its own (a cell of the field table, the account filter)
// only a file URL counts, and a drag of text alone is left to the widget.
enum class StoreFileAddress
{
    UrlOrText,
    UrlOnly,
};

// The store file that a drag over the main window carries, or an empty text when it carries none
// that may be opened. Drags that start in one of our own widgets carry none: a field row holds
// password values in the clear, and its text must never be taken for a path. From elsewhere, the
// first URL gives the path when it is a file URL; without URLs the text is the path, where the
// address may be text. Only a path naming an existing regular file is given back.
QString droppedStoreFilePath(const QDropEvent &event, StoreFileAddress address = StoreFileAddress::UrlOrText);

// Follows the drags over the main window: the store file each drag event offers. Under X11 the data
// of a drop from another program can come back empty although the same drag offered it when it
// entered; every drag starts with an enter, so what it offered then stands in for it.
class StoreFileDrag
{
public:
    QString offeredPath(const QDropEvent &event, StoreFileAddress address);

private:
    QString m_pathAtEnter;
};

} // namespace QtGui
