/*
 * Gives an occurrence its own copy of the path, so later changes to parentPath don't reach it.
 */
#include "support/argumentoccurrence.h"

namespace Basalt {

ArgumentOccurrence::ArgumentOccurrence(std::uint64_t index, const std::vector<Argument *> &parentPath, Argument *parent)
    : index(index)
    , path(parentPath)
{
    if (parent) {
        path.push_back(parent);
    }
}

} // namespace Basalt
