#pragma once

#include <cstddef>
#include <memory>

namespace Io {

class NodeEntry;
class PlainBuffer;

// Reads a large tree from a plain payload with several threads: one pass over the records finds
// subtrees that can be read on their own and makes sure every record reads, the outline of the tree
// around them is read next, and then the threads fill in the subtrees. The tree comes out as the
// stream constructor of NodeEntry reads it, entry for entry.
class TreeReader
{
public:
    struct Options
    {
        // Threads reading subtrees, the calling one included; fewer than two means: not this way.
        std::size_t threads = 1;
        // Subtrees handed to a thread hold at most maximumSpan and at least minimumSpan bytes.
        std::size_t maximumSpan = 0;
        std::size_t minimumSpan = 0;
    };

    // What suits a tree of `size` bytes on this machine, or what overrideOptions set.
    static Options optionsFor(std::size_t size);
    // Makes optionsFor give `options` for every size, so that a fuzzer can compare small trees read
    // both ways; null restores the default. Not to be called while a tree is read.
    static void overrideOptions(const Options *options);

    // Reads the category record at `offset` of `plain` and its subtree, wiping and handing back the
    // bytes behind the subtrees as they are done (PlainBuffer::releaseBefore). Null, with nothing
    // read and nothing handed back, when the records are not sure to read or offer no subtrees to
    // share out: the stream constructor then reads them, with its exact failures. Failures of memory
    // pass through.
    static std::unique_ptr<NodeEntry> read(PlainBuffer &plain, std::size_t offset, const Options &options);
};

} // namespace Io
