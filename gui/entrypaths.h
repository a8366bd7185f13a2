#pragma once

#include <list>
#include <string>

class QModelIndex;

namespace Io {
class Entry;
}

namespace QtGui {

class EntryModel;

// Entry commands name entries by their labels from the root down, never by pointer: the entries they
// name may be destroyed and re-created between a redo and an undo. Labels are unique among
// siblings, so a path names at most one entry.

// The label path of the index's entry, the root's label first; empty when the index names no entry.
std::list<std::string> indexToPath(const EntryModel &model, const QModelIndex &index);
// The entry that `path` names from the model's root, or null (also for an empty path or no root).
Io::Entry *entryFromPath(const EntryModel &model, std::list<std::string> path);

} // namespace QtGui
