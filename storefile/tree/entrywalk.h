#pragma once

// Walks over a subtree of entries. Every walk is iterative and follows the parent and child links: a
// tree read from a file or built by hand may be far deeper than the call stack, and a walk needs no
// memory of its own.

#include "storefile/tree/entry.h"
#include "storefile/tree/nodeentry.h"

#include <cstddef>

namespace Io {

// The entry after `entry` in pre-order within the subtree of `root` (a category before its children,
// the children in row order), or null at its end. When given, depth follows the step: one more for a
// child, one less for each level climbed.
inline const Entry *nextInPreOrder(const Entry *entry, const Entry *root, std::size_t *depth = nullptr)
{
    if (const auto *node = asNode(entry); node && !node->children().empty()) {
        if (depth) {
            ++*depth;
        }
        return node->children().front();
    }
    while (entry != root) {
        const NodeEntry *parent = entry->parent();
        const auto nextRow = static_cast<std::size_t>(entry->index()) + 1;
        if (nextRow < parent->children().size()) {
            return parent->children()[nextRow];
        }
        entry = parent;
        if (depth) {
            --*depth;
        }
    }
    return nullptr;
}

inline Entry *nextInPreOrder(Entry *entry, const Entry *root, std::size_t *depth = nullptr)
{
    // The tree is the caller's to change; the const form only reads the links.
    return const_cast<Entry *>(nextInPreOrder(static_cast<const Entry *>(entry), root, depth));
}

// Calls visitor(entry, depth) for `root` (depth 0) and then for every entry below it in pre-order,
// each category before its children, the children in row order, at one more than their category's
// depth. The visitor may change what it is given (label, fields, flags, extended data) but must not
// add, remove or move entries. A const root gives const entries.
template <typename Visitor>
void walkPreOrder(const Entry &root, Visitor &&visitor)
{
    std::size_t depth = 0;
    for (const Entry *entry = &root; entry; entry = nextInPreOrder(entry, &root, &depth)) {
        visitor(*entry, depth);
    }
}

template <typename Visitor>
void walkPreOrder(Entry &root, Visitor &&visitor)
{
    std::size_t depth = 0;
    for (Entry *entry = &root; entry; entry = nextInPreOrder(entry, &root, &depth)) {
        visitor(*entry, depth);
    }
}

// The same walk backwards, from the last entry in pre-order to `root`: every entry comes after all of
// its descendants, and when it comes, the siblings after it have come already. The walk has taken its
// next step before it calls the visitor, so the visitor may delete the entry it is given once that is
// the last child of its parent (which it is, when the visitor deletes every entry but the root).
template <typename Visitor>
void walkPreOrderBackwards(Entry &root, Visitor &&visitor)
{
    // The last entry of a subtree in pre-order: its last child's last entry, down to an entry without
    // children; depth counts the levels descended.
    const auto lastBelow = [](Entry *entry, std::size_t &depth) {
        for (auto *node = asNode(entry); node && !node->children().empty(); node = asNode(entry)) {
            entry = node->children().back();
            ++depth;
        }
        return entry;
    };
    std::size_t depth = 0;
    Entry *entry = lastBelow(&root, depth);
    for (;;) {
        Entry *previous = nullptr;
        std::size_t previousDepth = depth;
        if (entry != &root) {
            NodeEntry *const parent = entry->parent();
            if (entry->index() > 0) {
                previous = lastBelow(parent->children()[static_cast<std::size_t>(entry->index()) - 1], previousDepth);
            } else {
                previous = parent;
                --previousDepth;
            }
        }
        visitor(*entry, depth);
        if (!previous) {
            return;
        }
        entry = previous;
        depth = previousDepth;
    }
}

} // namespace Io
