/*
 * Converts between model indexes, valid only briefly, and label paths that commands can keep.
 */
#include "gui/entrypaths.h"

#include "gui/entrymodel.h"

#include "storefile/tree/nodeentry.h"

namespace QtGui {

std::list<std::string> indexToPath(const EntryModel &model, const QModelIndex &index)
{
    if (const auto *const entry = model.entry(index)) {
        return entry->labelPath();
    }
    return {};
}

// Null without a root; taking the path by value keeps the caller's copy intact.
Io::Entry *entryFromPath(const EntryModel &model, std::list<std::string> path)
{
    auto *const root = model.rootEntry();
    return root ? root->entryByPath(path, true) : nullptr;
}

} // namespace QtGui
