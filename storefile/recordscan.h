#pragma once

#include "storefile/subtreesplit.h"

#include <cstddef>
#include <vector>

namespace Io {

// Walks the category record at the start of `data` and its subtree without building anything, and
// gives the largest subtrees of categories below the top one that hold at most `maximumSpan` bytes,
// those of at least `minimumSpan` bytes, in record order. False, with no spans, unless the records
// are such that reading them is sure to succeed: every version, type and length as the readers
// accept it, the counts within their limits, the nesting within its depth, and no string longer than
// the readers take straight from memory. Whatever it refuses may still read (or fail) the ordinary way.
bool planSubtrees(const char *data, std::size_t size, std::size_t maximumSpan, std::size_t minimumSpan,
                  std::vector<SubtreeSpan> &spans);

} // namespace Io
