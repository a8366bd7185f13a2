#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Io {

class NodeEntry;

// A category whose subtree can be read on its own: its record starts at `begin`, its last descendant
// ends at `end` (offsets into the plain payload).
struct SubtreeSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A category read up to its child count while the tree's outline was read, whose children are still
// to be read from `childrenBegin` on; `depth` counts the categories above it.
struct SubtreeTask
{
    NodeEntry *node = nullptr;
    std::uint32_t childCount = 0;
    std::size_t childrenBegin = 0;
    std::size_t end = 0;
    std::size_t depth = 0;
};

// What reading the outline of a tree leaves for others: the spans it is to pass over (in record
// order) and, once it has, the categories it made for them.
struct SubtreeSplit
{
    std::vector<SubtreeSpan> spans;
    std::size_t nextSpan = 0;
    std::vector<SubtreeTask> tasks;
};

} // namespace Io
