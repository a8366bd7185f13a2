/*
 * Changes the tree of the open store: makes, removes, renames and moves entries. Every command
 * first checks that a file is open, because resolveEntryPath and m_currentEntry need a tree to
 * work on. A refused command leaves the tree alone, and a completed one sets m_modified. The shell
 * holds entries as plain pointers into the tree, so m_currentEntry must be kept on an entry that
 * still exists.
 */
#include "app/cli/interactivecli.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <memory>
#include <ostream>
#include <string>

namespace Cli {

namespace {

// False for an account entry, which has no children. Both callers test for equality themselves, so
// nothing depends on the answer for an entry against itself.
bool isAncestorOf(const Io::Entry &entry, const Io::Entry &other)
{
    const auto *node = Io::asNode(&entry);
    return node && other.isDescendantOf(node);
}

} // namespace

void InteractiveCli::makeEntry(Io::EntryType type, const std::string &label)
{
    if (!isFileOpen()) {
        output() << "can not make entry; no file open" << std::endl;
        return;
    }
    auto *node = Io::asNode(m_currentEntry);
    if (!node) {
        output() << "can not make entry; current entry is no node entry" << std::endl;
        return;
    }
    std::unique_ptr<Io::Entry> entry;
    if (type == Io::EntryType::Node) {
        entry = std::make_unique<Io::NodeEntry>(label);
    } else {
        entry = std::make_unique<Io::AccountEntry>(label);
    }
    // The node takes the entry over and makes its label unique among the siblings.
    const auto *created = node->adopt(std::move(entry));
    // The label is read back after adoption, since it may differ from the one asked for.
    output() << (type == Io::EntryType::Node ? "node entry \"" : "account entry \"") << shown(created->label())
             << "\" created" << std::endl;
    m_modified = true;
}

void InteractiveCli::removeEntry(const std::string &path)
{
    if (!isFileOpen()) {
        output() << "can not remove entry; no file open" << std::endl;
        return;
    }
    auto *entry = resolveEntryPath(path);
    if (!entry) {
        return;
    }
    auto *parent = entry->parent();
    if (!parent) {
        output() << "can not remove root entry" << std::endl;
        return;
    }
    // Removing /a while the shell is at /a/b moves it to the root. This must come before
    // deleteChildren, or m_currentEntry would point at a freed entry.
    if (entry == m_currentEntry || isAncestorOf(*entry, *m_currentEntry)) {
        m_currentEntry = parent;
    }
    // Printed before the deletion because the label belongs to the entry.
    output() << "removed entry \"" << shown(entry->label()) << '"' << std::endl;
    parent->deleteChildren(entry->index(), entry->index() + 1);
    m_modified = true;
}

void InteractiveCli::renameEntry(const std::string &path)
{
    if (!isFileOpen()) {
        output() << "can not rename entry; no file open" << std::endl;
        return;
    }
    auto *entry = resolveEntryPath(path);
    if (!entry) {
        return;
    }
    output() << "enter new name: " << std::endl;
    const auto name = readLine();
    // The end of the input reads as an empty line too, so it renames nothing.
    if (name.empty()) {
        output() << "can not rename; new name is empty" << std::endl;
        return;
    }
    entry->setLabel(name);
    output() << "entry renamed to \"" << shown(entry->label()) << '"' << std::endl;
    m_modified = true;
}

void InteractiveCli::moveEntry(const std::string &path)
{
    if (!isFileOpen()) {
        output() << "can not move entry; no file open" << std::endl;
        return;
    }
    auto *entry = resolveEntryPath(path);
    if (!entry) {
        return;
    }
    output() << "enter path of new parent: " << std::endl;
    const auto parentPath = readLine();
    if (parentPath.empty()) {
        output() << "can not move; path of new parent is empty" << std::endl;
        return;
    }
    auto *newParent = resolveEntryPath(parentPath);
    if (!newParent) {
        return;
    }
    auto *node = Io::asNode(newParent);
    if (!node) {
        output() << "can not move; new parent must be a node entry" << std::endl;
        return;
    }
    if (node == entry->parent()) {
        output() << "element not moved; parent doesn't change" << std::endl;
        return;
    }
    // Moving /a into /a/b would cut both off from the root in a cycle. The root can not be moved
    // either: any new parent is the root itself or lies below it.
    if (node == entry || isAncestorOf(*entry, *node)) {
        output() << "can not move; new parent mustn't be child of the entry to move" << std::endl;
        return;
    }
    entry->setParent(node);
    output() << "entry moved to \"" << shown(node->label()) << '"' << std::endl;
    m_modified = true;
}

} // namespace Cli
