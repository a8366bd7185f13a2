#include "storefile/tree/entry.h"

#include "storefile/format/recordlayout.h"
#include "storefile/format/recordreader.h"
#include "storefile/format/recordstream.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Io {

Entry::Entry() = default;

Entry::Entry(std::string_view label, NodeEntry *parent)
    : m_label({label})
{
    if (parent) {
        parent->m_children.push_back(this);
        m_parent = parent;
        m_index = static_cast<int>(parent->m_children.size() - 1);
        makeLabelUnique();
    }
}

Entry::Entry(const Entry &other)
    : m_label(other.m_label)
{}

Entry::~Entry()
{
    removeFromParent();
}

void Entry::removeFromParent()
{
    if (!m_parent) {
        return;
    }
    auto &siblings = m_parent->m_children;
    siblings.erase(siblings.begin() + m_index);
    for (auto row = static_cast<std::size_t>(m_index); row < siblings.size(); ++row) {
        siblings[row]->m_index = static_cast<int>(row);
    }
    m_parent = nullptr;
    m_index = -1;
}

void Entry::setLabel(std::string_view label)
{
    m_label.assign(0, label);
    makeLabelUnique();
}

void Entry::setParent(NodeEntry *parent, int index)
{
    if (parent == m_parent && (index == m_index || index < 0)) {
        return;
    }
    if (const auto *self = asNode(this); parent && self) {
        if (parent == self || parent->isDescendantOf(self)) {
            return;
        }
    }
    if (parent && parent != m_parent) {
        // Once taken out of the old parent the entry must not be lost to a failed insertion.
        parent->m_children.reserve(parent->m_children.size() + 1);
    }
    removeFromParent();
    if (parent) {
        auto &siblings = parent->m_children;
        if (index < 0 || static_cast<std::size_t>(index) >= siblings.size()) {
            siblings.push_back(this);
            m_index = static_cast<int>(siblings.size() - 1);
        } else {
            siblings.insert(siblings.begin() + index, this);
            for (auto row = static_cast<std::size_t>(index); row < siblings.size(); ++row) {
                siblings[row]->m_index = static_cast<int>(row);
            }
        }
    }
    m_parent = parent;
    makeLabelUnique();
}

std::unique_ptr<Entry> Entry::detach()
{
    if (!m_parent) {
        return nullptr;
    }
    setParent(nullptr);
    return std::unique_ptr<Entry>(this);
}

namespace {

// n when text is " " and n in decimal as std::to_string writes it (no sign, no leading zero); 0
// otherwise, and for numbers above limit.
std::uint64_t numberSuffix(std::string_view text, std::uint64_t limit)
{
    if (text.size() < 2 || text.front() != ' ' || text[1] < '1' || text[1] > '9') {
        return 0;
    }
    std::uint64_t number = 0;
    const auto digits = text.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number > limit) {
        return 0;
    }
    return number;
}

} // namespace

void Entry::makeLabelUnique()
{
    if (!m_parent) {
        return;
    }
    // The label, then "label 2", "label 3" ... until one is free. Instead of testing each candidate
    // against every sibling (quadratic in the siblings when many bear the label), one pass marks which
    // candidates are taken. Of n siblings one bears the label itself, so at most n - 1 numbers are
    // taken and a number above n + 1 is never needed.
    const auto &siblings = m_parent->m_children;
    const std::string_view label = this->label();
    const std::uint64_t limit = siblings.size() + 1;
    std::vector<bool> numberTaken(static_cast<std::size_t>(limit) + 1);
    bool labelTaken = false;
    for (const Entry *sibling : siblings) {
        const std::string_view other = sibling->label();
        if (sibling == this || !other.starts_with(label)) {
            continue;
        }
        if (other.size() == label.size()) {
            labelTaken = true;
        } else if (const auto number = numberSuffix(other.substr(label.size()), limit)) {
            numberTaken[static_cast<std::size_t>(number)] = true;
        }
    }
    if (!labelTaken) {
        return;
    }
    std::size_t number = 2;
    while (numberTaken[number]) {
        ++number;
    }
    m_label.assign(0, std::string(label) + ' ' + std::to_string(number));
}

bool Entry::isDescendantOf(const NodeEntry *node) const
{
    for (const NodeEntry *ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == node) {
            return true;
        }
    }
    return false;
}

std::list<std::string> Entry::labelPath() const
{
    std::list<std::string> path;
    labelPath(path);
    return path;
}

void Entry::labelPath(std::list<std::string> &path) const
{
    // Walking up gives the labels in reverse; inserting each before the previous puts the root first.
    auto position = path.end();
    for (const Entry *entry = this; entry; entry = entry->m_parent) {
        position = path.emplace(position, entry->label());
    }
}

std::unique_ptr<Entry> Entry::deserialize(RecordReader &reader)
{
    if (reader.peekByte() & RecordLayout::accountMarker) {
        return std::make_unique<AccountEntry>(reader);
    }
    return std::make_unique<NodeEntry>(reader);
}

std::unique_ptr<Entry> Entry::deserialize(std::string_view record)
{
    RecordReader reader(record);
    return deserialize(reader);
}

std::unique_ptr<Entry> Entry::deserialize(std::istream &stream)
{
    std::unique_ptr<Entry> entry;
    readRecordFromStream(stream, [&entry](RecordReader &reader) { entry = deserialize(reader); });
    return entry;
}

} // namespace Io
