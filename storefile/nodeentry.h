#pragma once

#include "storefile/entry.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Io {

class RecordReader;

// A category: owns its children in row order.
class NodeEntry : public Entry
{
public:
    NodeEntry();
    // Appended as the last child of `parent` when that is not null.
    explicit NodeEntry(const std::string &label, NodeEntry *parent = nullptr);
    // Reads one category record and its subtree; throws ParsingException for a malformed record and
    // passes on the failures of the stream and of the binary reader, freeing whatever it had read.
    explicit NodeEntry(std::istream &stream);
    // A detached copy of the subtree (see Entry::clone); it keeps the expanded-by-default flag.
    NodeEntry(const NodeEntry &other);
    NodeEntry &operator=(const NodeEntry &) = delete;
    ~NodeEntry() override;

    EntryType type() const override { return EntryType::Node; }
    void serialize(std::ostream &stream) const override;
    std::unique_ptr<Entry> clone() const override;
    void collectStatistics(EntryStatistics &statistics) const override;

    const std::vector<Entry *> &children() const { return m_children; }
    bool isExpandedByDefault() const { return m_expandedByDefault; }
    void setExpandedByDefault(bool expandedByDefault) { m_expandedByDefault = expandedByDefault; }

    // Deletes the children in rows [begin, end) with their subtrees (0 <= begin <= end <= child count).
    void deleteChildren(int begin, int end);
    // Puts `entry` in place of the child at `row`, which is detached and handed to the caller. The
    // entry's label is not made unique. Nothing happens for a row past the end.
    void replaceChild(std::size_t row, Entry *entry);
    // Resolves `path` below this category, consuming the elements it matches; with includeThis the first
    // element must be this category's own label. A path through an account or to nothing gives null,
    // unless a creation type is given and only the last element is missing: that is then created as the
    // last child of the category reached (and stays in the path).
    Entry *entryByPath(std::list<std::string> &path, bool includeThis = false,
                       std::optional<EntryType> creationType = std::nullopt);

private:
    friend class Entry;

    // Reads a category record up to its child count, which it gives.
    std::uint32_t readHeader(RecordReader &reader);
    void appendChild(std::unique_ptr<Entry> child);
    void deleteAllChildren();

    std::vector<Entry *> m_children;
    bool m_expandedByDefault = true;
};

} // namespace Io
