/*
 * Reads, copies, writes, searches and edits a category together with the subtree it owns through
 * the raw pointers in m_children. Reading descends with an explicit stack of unfinished
 * categories; copying and writing follow a pre-order walk, and freeing follows one backwards. All
 * of this rests on one shared link: an attached entry's m_parent names its category and its
 * m_index is its row there. Code that shifts rows therefore renumbers the children before it
 * returns.
 */
#include "storefile/tree/nodeentry.h"

#include "storefile/format/recordlayout.h"
#include "storefile/format/recordreader.h"
#include "storefile/format/recordstream.h"
#include "storefile/parsingexception.h"
#include "storefile/texts/siblinglabels.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"

#include "support/binarywriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Every walk over a subtree here is iterative (entrywalk.h): a tree read from a file or built by hand
// may be far deeper than the call stack.

namespace Io {

namespace {

using RecordLayout::accountMarker;
using RecordLayout::expandedFlag;
using RecordLayout::reservedChildren;
constexpr auto plainVersion = RecordLayout::nodePlainVersion;
constexpr auto extendedVersion = RecordLayout::nodeExtendedVersion;

} // namespace

NodeEntry::NodeEntry() = default;

NodeEntry::NodeEntry(std::string_view label, NodeEntry *parent)
    : Entry(label, parent)
{}

std::uint32_t NodeEntry::readHeader(RecordReader &reader)
{
    const auto version = reader.readByte();
    if (version & accountMarker) {
        throw ParsingException("Node entry expected.");
    }
    if (version > extendedVersion) {
        throw ParsingException("Entry version not supported.");
    }
    reader.readText(m_label, 0);
    if (version == extendedVersion) {
        const auto blockLength = reader.readUInt16();
        // The block length counts the flag byte too: 5 means the flags and 4 bytes of extended
        // data, 1 means the flags alone. With 0 neither is read and the category keeps its
        // expanded default.
        if (blockLength >= 1) {
            m_expandedByDefault = reader.readByte() & expandedFlag;
            reader.readBytes(blockLength - 1u, m_extendedData);
        }
    }
    return reader.readUInt32();
}

NodeEntry::NodeEntry(RecordReader &reader)
{
    readRecord(reader);
}

NodeEntry::NodeEntry(std::istream &stream)
{
    readRecordFromStream(stream, [this](RecordReader &reader) { readRecord(reader); });
}

void NodeEntry::readRecord(RecordReader &reader)
{
    reader.declareEntries(1);
    const auto childCount = readHeader(reader);
    // readHeader attaches nothing and so stays outside the try. readChildren attaches each
    // category before reading what is below it, so freeing from here reaches everything read so
    // far except the entry in hand, which its unique_ptr frees.
    try {
        readChildren(reader, childCount);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        deleteAllChildren();
        throw;
    }
}

// The last pending element is the category being filled, the ones before it are its ancestors. For
// 2 children, the first a category holding one account, the stack goes from (this, 2) to (this,
// 1), (child, 1); the account brings the child to 0, it is popped, and the second child is read.
void NodeEntry::readChildren(RecordReader &reader, std::uint32_t childCount)
{
    struct PendingNode
    {
        NodeEntry *node;
        std::uint32_t childrenLeft;
        SiblingLabels labels;
    };

    reader.declareEntries(childCount);
    // The count comes from the input, so the reservation is capped: a record claiming 4294967295
    // children must not allocate room for them before one has been read. Beyond the cap the vector
    // just grows.
    m_children.reserve(std::min(childCount, reservedChildren));
    std::vector<PendingNode> pending;
    pending.push_back({this, childCount, {}});
    while (!pending.empty()) {
        auto &current = pending.back();
        if (current.childrenLeft == 0) {
            pending.pop_back();
            continue;
        }
        // Counted down while `current` is still valid; the push at the end of the loop may move
        // the elements.
        --current.childrenLeft;
        NodeEntry *const parent = current.node;
        if (reader.peekByte() & accountMarker) {
            auto account = std::make_unique<AccountEntry>();
            account->readRecord(reader);
            if (auto unique = current.labels.uniqueLabel(account->label(), parent->m_children)) {
                account->m_label.assign(0, *unique);
            }
            parent->appendChild(std::move(account));
            continue;
        }
        // A category read now would sit at depth pending.size(). With a limit of 3 this allows
        // categories at depths 0, 1 and 2, the same bound serialize applies; accounts are handled
        // above and may lie one level deeper.
        if (pending.size() >= maximumEntryDepth) {
            throw ParsingException("Entry nesting exceeds maximum depth.");
        }
        auto node = std::make_unique<NodeEntry>();
        const auto grandchildCount = node->readHeader(reader);
        reader.declareEntries(grandchildCount);
        if (auto unique = current.labels.uniqueLabel(node->label(), parent->m_children)) {
            node->m_label.assign(0, *unique);
        }
        node->m_children.reserve(std::min(grandchildCount, reservedChildren));
        NodeEntry *const child = node.get();
        parent->appendChild(std::move(node));
        // `current` may dangle from here on.
        pending.push_back({child, grandchildCount, {}});
    }
}

NodeEntry::NodeEntry(const NodeEntry &other)
    : Entry(other)
    , m_expandedByDefault(other.m_expandedByDefault)
{
    try {
        // copies[d] is the copy of the category at depth d on the path the walk is on.
        std::vector<NodeEntry *> copies{this};
        TextArena texts;
        m_children.reserve(other.m_children.size());
        walkPreOrder(other, [&](const Entry &entry, std::size_t depth) {
            if (depth == 0) {
                return;
            }
            // Drops the branches the walk has left: after [this, A, B], an entry at depth 1 cuts
            // the list to [this]. The list is never shorter than the depth, because pre-order
            // visits a category, which pushes its copy, before its children.
            copies.resize(depth);
            NodeEntry *const parent = copies.back();
            if (const auto *account = asAccount(&entry)) {
                parent->appendChild(std::unique_ptr<AccountEntry>(new AccountEntry(*account, texts)));
                return;
            }
            const auto &source = *asNode(&entry);
            auto node = std::make_unique<NodeEntry>();
            node->copyLabel(source, texts);
            node->m_expandedByDefault = source.m_expandedByDefault;
            node->m_children.reserve(source.m_children.size());
            NodeEntry *const copy = node.get();
            parent->appendChild(std::move(node));
            copies.push_back(copy);
        });
    } catch (...) {
        deleteAllChildren();
        throw;
    }
}

NodeEntry::~NodeEntry()
{
    deleteAllChildren();
}

void NodeEntry::appendChild(std::unique_ptr<Entry> child)
{
    // The pointer is stored while `child` still owns the entry: if push_back throws, the
    // unique_ptr frees it. Releasing first would leak it.
    m_children.push_back(child.get());
    Entry *const attached = child.release();
    attached->m_parent = this;
    attached->m_index = static_cast<int>(m_children.size() - 1);
}

void NodeEntry::deleteAllChildren()
{
    // Backwards through pre-order each entry comes once its subtree is gone, as the last child of its
    // parent: nothing needs a stack or an allocation.
    walkPreOrderBackwards(*this, [this](Entry &entry, std::size_t) {
        if (&entry == this) {
            return;
        }
        entry.m_parent->m_children.pop_back();
        entry.m_parent = nullptr;
        delete &entry;
    });
}

void NodeEntry::serialize(std::ostream &stream) const
{
    Basalt::BinaryWriter writer(&stream);
    // Children follow their category's record directly, so pre-order is the record order.
    walkPreOrder(*this, [&](const Entry &entry, std::size_t depth) {
        const auto *node = asNode(&entry);
        if (!node) {
            entry.serialize(stream);
            return;
        }
        // A store that could not be read back must never be written; depth 0 is the first category.
        if (depth >= maximumEntryDepth) {
            throw std::runtime_error("Entry nesting exceeds maximum depth.");
        }
        // This limit and the next are checked before the sizes are narrowed for writing, as the
        // walk reaches each category; a throw can therefore leave earlier records in the stream.
        if (node->m_extendedData.size() > RecordLayout::maximumNodeExtendedData) {
            throw std::runtime_error("Extended data of an entry exceeds maximum size.");
        }
        if (node->m_children.size() > RecordLayout::maximumChildCount) {
            throw std::runtime_error("Entry has too many children.");
        }
        // The plain form fits only an expanded category without extended data. A collapsed one
        // with no such data gets block length 1 and flag byte 0x00; 3 bytes of data give length 4.
        const bool extended = !node->m_expandedByDefault || !node->m_extendedData.empty();
        writer.writeUInt8(extended ? extendedVersion : plainVersion);
        writer.writeLengthPrefixedString(node->label());
        if (extended) {
            writer.writeUInt16BE(static_cast<std::uint16_t>(node->m_extendedData.size() + 1));
            writer.writeUInt8(node->m_expandedByDefault ? expandedFlag : 0x00);
            writer.writeString(node->m_extendedData.bytes());
        }
        writer.writeUInt32BE(static_cast<std::uint32_t>(node->m_children.size()));
    });
}

std::unique_ptr<Entry> NodeEntry::clone() const
{
    return std::make_unique<NodeEntry>(*this);
}

void NodeEntry::collectStatistics(EntryStatistics &statistics) const
{
    // Nested categories are counted here and not asked for their own statistics, which would walk
    // their subtrees again.
    walkPreOrder(*this, [&](const Entry &entry, std::size_t) {
        if (asNode(&entry)) {
            ++statistics.nodeCount;
        } else {
            entry.collectStatistics(statistics);
        }
    });
}

void NodeEntry::deleteChildren(int begin, int end)
{
    const auto count = static_cast<int>(m_children.size());
    begin = std::clamp(begin, 0, count);
    // `end` is clamped against the clamped `begin`, so a reversed range is empty: with 5 children,
    // (-1, 9) becomes [0, 5) and (3, 1) becomes [3, 3).
    end = std::clamp(end, begin, count);
    if (begin == end) {
        return;
    }
    for (auto row = begin; row < end; ++row) {
        Entry *const child = m_children[static_cast<std::size_t>(row)];
        child->m_parent = nullptr;
        delete child;
    }
    m_children.erase(m_children.begin() + begin, m_children.begin() + end);
    for (auto row = static_cast<std::size_t>(begin); row < m_children.size(); ++row) {
        m_children[row]->m_index = static_cast<int>(row);
    }
}

void NodeEntry::replaceChild(std::size_t row, Entry *entry)
{
    if (row >= m_children.size() || !entry || m_children[row] == entry) {
        return;
    }
    // Putting this category or one of its ancestors here would close a cycle. Accounts hold no
    // children, so asNode leaves them out of the test.
    if (const auto *node = asNode(entry); node && (node == this || isDescendantOf(node))) {
        return;
    }
    // Remembered by pointer, as the row may shift: replacing row 3 of A, B, C, D with A first
    // leaves B, C, D, then D is found at row 2 and the result is B, C, A.
    Entry *const replaced = m_children[row];
    if (entry->m_parent == this) {
        // Its old row goes; the row being replaced may move up by one.
        m_children.erase(m_children.begin() + entry->m_index);
    } else {
        entry->removeFromParent();
    }
    *std::find(m_children.begin(), m_children.end(), replaced) = entry;
    replaced->m_parent = nullptr;
    replaced->m_index = -1;
    entry->m_parent = this;
    for (auto renumbered = std::size_t(0); renumbered < m_children.size(); ++renumbered) {
        m_children[renumbered]->m_index = static_cast<int>(renumbered);
    }
}

Entry *NodeEntry::adopt(std::unique_ptr<Entry> &&entry, int row)
{
    if (!entry) {
        return nullptr;
    }
    if (const auto *node = asNode(entry.get()); node && (node == this || isDescendantOf(node))) {
        return nullptr;
    }
    // setParent fails only before it changes anything, and then `entry` still holds the entry.
    entry->setParent(this, row);
    return entry.release();
}

Entry *NodeEntry::entryByPath(std::list<std::string> &path, bool includeThis, std::optional<EntryType> creationType)
{
    if (path.empty()) {
        return nullptr;
    }
    if (includeThis) {
        if (path.front() != label()) {
            return nullptr;
        }
        path.pop_front();
        if (path.empty()) {
            return this;
        }
    }
    // Each round takes the first child with the wanted label. Elements matched before a failure
    // are already gone from `path`.
    for (NodeEntry *node = this;;) {
        const auto &wanted = path.front();
        const auto found = std::find_if(node->m_children.begin(), node->m_children.end(),
                                        [&](const Entry *child) { return child->label() == wanted; });
        if (found == node->m_children.end()) {
            // Only a missing last element is created: for the path mail, work with an existing but
            // empty mail, mail is consumed, work is created under it and stays as the only
            // element.
            if (!creationType || path.size() != 1) {
                return nullptr;
            }
            if (*creationType == EntryType::Node) {
                return new NodeEntry(wanted, node);
            }
            return new AccountEntry(wanted, node);
        }
        path.pop_front();
        if (path.empty()) {
            return *found;
        }
        node = asNode(*found);
        if (!node) {
            return nullptr;
        }
    }
}

} // namespace Io
