#pragma once

#include "storefile/texts/heldtexts.h"
#include "storefile/texts/textarena.h"
#include "storefile/tree/extendedbytes.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace Io {

class NodeEntry;
class RecordReader;

// Kind of an entry; also the creation type of NodeEntry::entryByPath.
enum class EntryType : int
{
    Node = 0,
    Account = 1,
};

// Counts of a tree; the root counts as a category.
struct EntryStatistics
{
    std::uint64_t nodeCount = 0;
    std::uint64_t accountCount = 0;
    std::uint64_t fieldCount = 0;
};

// Nesting of categories beyond this fails to read ("Entry nesting exceeds maximum depth.").
inline constexpr std::size_t maximumEntryDepth = 1000;

// An entry of the store's tree. Every child c at row r of a category n has parent n and index r; a
// detached entry has no parent and index -1. Labels are kept unique among siblings. A category owns
// its children: deleting one deletes its subtree, and a deleted child leaves its parent.
class Entry
{
public:
    Entry &operator=(const Entry &) = delete;
    virtual ~Entry();

    virtual EntryType type() const = 0;
    // Writes the entry's record with its subtree or fields.
    virtual void serialize(std::ostream &stream) const = 0;
    // A detached copy: same label, no extended data; a category copies its subtree, an account its fields.
    virtual std::unique_ptr<Entry> clone() const = 0;
    virtual void collectStatistics(EntryStatistics &statistics) const = 0;

    std::string_view label() const { return m_label[0]; }
    void setLabel(std::string_view label);
    NodeEntry *parent() { return m_parent; }
    const NodeEntry *parent() const { return m_parent; }
    int index() const { return m_index; }
    // Bytes kept with the record, never interpreted; they only ever come from a file.
    const std::string &extendedData() const { return m_extendedData.bytes(); }
    std::string &extendedData() { return m_extendedData.bytes(); }
    void setExtendedData(const std::string &extendedData) { m_extendedData.assign(extendedData); }

    // Moves the entry to row `index` of `parent`. Into another category a negative row or one past the
    // end appends. Within the same parent a negative row (or the entry's own row) leaves the entry
    // where it is, and any other row counts in the list without the entry (past its end: appended):
    // in [A, B, C], A to row 2 gives [B, C, A]. A null parent detaches the entry and hands ownership to
    // the caller (detach() says so in its type); a non-null parent takes ownership (see
    // NodeEntry::adopt). Moving a category into itself or below itself would make a cycle and does
    // nothing.
    void setParent(NodeEntry *parent, int index = -1);
    // Takes the entry out of its parent and gives it to the caller to own. An entry without a parent
    // (the root, or one already detached) gives null: whoever holds it owns it already.
    [[nodiscard]] std::unique_ptr<Entry> detach();
    // Appends " 2", " 3" ... to the label until no sibling bears it.
    void makeLabelUnique();
    bool isDescendantOf(const NodeEntry *node) const;
    // The labels from the root down to this entry.
    std::list<std::string> labelPath() const;
    void labelPath(std::list<std::string> &path) const;

    // Reads the next record, an account when its first byte has bit 0x80 set, else a category.
    static std::unique_ptr<Entry> deserialize(std::istream &stream);
    static std::unique_ptr<Entry> deserialize(std::string_view record);
    static std::unique_ptr<Entry> deserialize(RecordReader &reader);

protected:
    Entry();
    Entry(std::string_view label, NodeEntry *parent);
    Entry(const Entry &other);
    // The label of `other`, kept in `texts`; what the copy constructor takes of an entry.
    void copyLabel(const Entry &other, TextArena &texts) { m_label.keep(0, texts, other.label()); }

private:
    friend class NodeEntry;
    friend class AccountEntry;

    void removeFromParent();

    HeldTexts<1> m_label;
    NodeEntry *m_parent = nullptr;
    int m_index = -1;
    ExtendedBytes m_extendedData;
};

} // namespace Io
