/*
 * Finds entries by path and shows where the shell stands in the tree. resolveEntryPath does the
 * walking for this file and for the entry commands; it reports its own failures, so callers just
 * stop on null. Only changeWorkingEntry moves m_currentEntry, and the rest reads. Labels and field
 * names pass through shown before they are printed.
 */
#include "app/cli/interactivecli.h"

#include "storefile/tree/accountentry.h"
#include "storefile/tree/entrywalk.h"
#include "storefile/tree/nodeentry.h"
#include "support/strings.h"

#include <iterator>
#include <list>
#include <ostream>
#include <string>
#include <utility>

namespace Cli {

// Needs an open file, which callers check first. The walk uses a local pointer, so a path that
// fails halfway leaves the shell where it was. From /a/b the path ../c goes up to a, then down to
// its child c.
Io::Entry *InteractiveCli::resolveEntryPath(const std::string &path)
{
    // A doubled slash stands for a slash inside a label.
    const auto parts = Basalt::splitText(path, "/", Basalt::EmptyPartsRule::Merge);
    Io::Entry *entry = path.starts_with('/') ? m_storeFile.rootEntry() : m_currentEntry;
    for (const auto &part : parts) {
        if (part == ".") {
            continue;
        }
        // Handled before the node check, so it also leads out of an account entry. An entry
        // labelled ".." can not be reached by its label.
        if (part == "..") {
            if (!entry->parent()) {
                output() << "can not resolve path; entry \"" << shown(entry->label()) << "\" is root" << std::endl;
                return nullptr;
            }
            entry = entry->parent();
            continue;
        }
        auto *node = Io::asNode(entry);
        if (!node) {
            output() << "can not resolve path; entry \"" << shown(entry->label()) << "\" is not a node entry"
                     << std::endl;
            return nullptr;
        }
        const auto &children = node->children();
        Io::Entry *child = nullptr;
        for (auto *candidate : children) {
            if (candidate->label() == part) {
                child = candidate;
                break;
            }
        }
        if (!child) {
            output() << "can not resolve path; entry \"" << shown(entry->label()) << "\" has no child \"" << shown(part)
                     << '"' << std::endl;
            return nullptr;
        }
        entry = child;
    }
    return entry;
}

void InteractiveCli::printWorkingPath()
{
    if (!isFileOpen()) {
        output() << "no file open" << std::endl;
        return;
    }
    auto labels = m_currentEntry->labelPath();
    // The first label is the root's. It is taken out before pop_front destroys it, so the labels
    // store, mail, work print as "store: /mail/work".
    const auto rootLabel = std::move(labels.front());
    labels.pop_front();
    output() << shown(rootLabel) << ": /" << shown(Basalt::joinTexts(labels, "/")) << std::endl;
}

void InteractiveCli::changeWorkingEntry(const std::string &path)
{
    if (!isFileOpen()) {
        output() << "can not change directory; no file open" << std::endl;
        return;
    }
    if (auto *entry = resolveEntryPath(path)) {
        // An account entry is accepted too; the field commands need one as the current entry.
        m_currentEntry = entry;
        output() << "changed to \"" << shown(entry->label()) << '"' << std::endl;
    }
}

void InteractiveCli::listWorkingEntry()
{
    if (!isFileOpen()) {
        output() << "can not list any entires; no file open" << std::endl;
        return;
    }
    auto &out = output();
    if (const auto *node = Io::asNode(m_currentEntry)) {
        out << "entries:";
        for (const auto *child : node->children()) {
            out << '\n' << shown(child->label());
        }
    } else {
        out << "fields:";
        // An entry that is no node is taken to be an account here, without a null check.
        for (const auto &field : Io::asAccount(m_currentEntry)->fields()) {
            out << '\n' << shown(field.name());
        }
    }
    out << std::endl;
}

void InteractiveCli::tree()
{
    if (!isFileOpen()) {
        output() << "can not print tree; no file open" << std::endl;
        return;
    }
    // A large store has a line for each of 100,000 entries: they go out in blocks, not as three
    // writes each, and never as one text of megabytes.
    constexpr std::size_t blockSize = 64 * 1024;
    auto &out = output();
    std::string block;
    // The size is tested after a whole line was added, so a block may pass 64 KiB by one line; the
    // extra 256 bytes take a usual one without growing the buffer.
    block.reserve(blockSize + 256);
    Io::walkPreOrder(std::as_const(*m_currentEntry), [&](const Io::Entry &entry, std::size_t depth) {
        // Two blanks for each level: depth 3 is indented by 6.
        block.append(depth * 2, ' ');
        block += shown(entry.label());
        block += '\n';
        if (block.size() >= blockSize) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    });
    // Writes the rest that never filled a block; for a small tree that is all of it.
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.flush();
}

} // namespace Cli
