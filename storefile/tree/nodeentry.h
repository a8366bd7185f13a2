#pragma once

#include "storefile/tree/entry.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Io {

class RecordReader;

// A category: owns its children in row order.
class NodeEntry : public Entry
{
public:
    NodeEntry();
    // Appended as the last child of `parent` when that is not null.
    explicit NodeEntry(std::string_view label, NodeEntry *parent = nullptr);
    // Reads one category record and its subtree; throws ParsingException for a malformed record and
    // passes on the failures of the reader, freeing whatever it had read.
    explicit NodeEntry(RecordReader &reader);
    // The same from a stream (see readRecordFromStream).
    explicit NodeEntry(std::istream &stream);
    // A detached copy of the subtree (see Entry::clone); it keeps the expanded-by-default flag.
    NodeEntry(const NodeEntry &other);
    NodeEntry &operator=(const NodeEntry &) = delete;
    ~NodeEntry() override;

    EntryType type() const override { return EntryType::Node; }
    void serialize(std::ostream &stream) const override;
    std::unique_ptr<Entry> clone() const override;
    void collectStatistics(EntryStatistics &statistics) const override;

    // The children in row order. Through a const category they are const too.
    const std::vector<Entry *> &children() { return m_children; }
    std::span<const Entry *const> children() const { return m_children; }
    bool isExpandedByDefault() const { return m_expandedByDefault; }
    void setExpandedByDefault(bool expandedByDefault) { m_expandedByDefault = expandedByDefault; }

    // Deletes the children in rows [begin, end) with their subtrees (0 <= begin <= end <= child count).
    void deleteChildren(int begin, int end);
    // Puts `entry` in place of the child at `row`, which is detached and handed to the caller. The
    // entry's label is not made unique. Nothing happens for a row past the end.
    void replaceChild(std::size_t row, Entry *entry);
    // Attaches an entry the caller owned at `row`, as setParent(this, row) does (a negative row or one
    // past the end appends; the label is made unique among the new siblings), and gives it as the tree
    // now holds it. The entry should be detached; one that still has a parent is moved, and within
    // this category a negative row then leaves it where it is. Adopting an entry that holds this
    // category in its own subtree would make a cycle: nothing changes, `entry` keeps it, and the
    // result is null (as it is for a null entry).
    Entry *adopt(std::unique_ptr<Entry> &&entry, int row = -1);
    // The same for an entry of a known kind, given back as that kind.
    template <std::derived_from<Entry> Kind>
    requires(!std::same_as<Kind, Entry>) Kind *adopt(std::unique_ptr<Kind> &&entry, int row = -1)
    {
        std::unique_ptr<Entry> owned(std::move(entry));
        Entry *const adopted = adopt(std::move(owned), row);
        if (!adopted) {
            entry.reset(static_cast<Kind *>(owned.release()));
        }
        return static_cast<Kind *>(adopted);
    }
    // Resolves `path` below this category, consuming the elements it matches; with includeThis the first
    // element must be this category's own label. A path through an account or to nothing gives null,
    // unless a creation type is given and only the last element is missing: that is then created as the
    // last child of the category reached (and stays in the path).
    Entry *entryByPath(std::list<std::string> &path, bool includeThis = false,
                       std::optional<EntryType> creationType = std::nullopt);

private:
    friend class Entry;

    // The body of the reading constructors.
    void readRecord(RecordReader &reader);
    // Reads a category record up to its child count, which it gives.
    std::uint32_t readHeader(RecordReader &reader);
    // Reads `childCount` children with their subtrees into this category. On failure the caller frees
    // what was read.
    void readChildren(RecordReader &reader, std::uint32_t childCount);
    void appendChild(std::unique_ptr<Entry> child);
    void deleteAllChildren();

    std::vector<Entry *> m_children;
    bool m_expandedByDefault = true;
};

// The entry as a category, or null when it is an account (or null itself).
inline NodeEntry *asNode(Entry *entry)
{
    return entry && entry->type() == EntryType::Node ? static_cast<NodeEntry *>(entry) : nullptr;
}
inline const NodeEntry *asNode(const Entry *entry)
{
    return entry && entry->type() == EntryType::Node ? static_cast<const NodeEntry *>(entry) : nullptr;
}

} // namespace Io
