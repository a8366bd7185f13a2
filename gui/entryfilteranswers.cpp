#include "gui/entryfilteranswers.h"

#include "storefile/tree/nodeentry.h"

#include <utility>

namespace QtGui {

namespace {

constexpr std::size_t prefetchDistance = 8;

} // namespace

EntryFilterAnswers::EntryFilterAnswers(const QRegularExpression &expression)
    : m_matcher(expression)
{}

bool EntryFilterAnswers::isRootShown(const Io::NodeEntry &root)
{
    return m_matcher.matches(root.label()) || children(root).matchBelow;
}

bool EntryFilterAnswers::isChildShown(const Io::NodeEntry &parent, std::size_t row)
{
    if (&parent != m_lastNode) {
        m_lastChildren = &children(parent);
        m_lastNode = &parent;
    }
    return m_lastChildren->shown[row];
}

const EntryFilterAnswers::Children &EntryFilterAnswers::children(const Io::NodeEntry &node)
{
    if (const auto known = m_children.find(&node); known != m_children.end()) {
        return known->second;
    }
    const auto nodeMatches = m_matcher.matches(node.label());
    const auto entries = node.children();
    Children answers;
    answers.shown.reserve(entries.size());
    for (std::size_t row = 0; row < entries.size(); ++row) {
        // The entries lie wherever they were allocated, and a long label in a block of its own: both
        // are asked for some rows ahead, so that reading the labels of a large category overlaps
        // instead of waiting on the memory for one entry after the other.
        if (row + 2 * prefetchDistance < entries.size()) {
            __builtin_prefetch(entries[row + 2 * prefetchDistance]);
        }
        if (row + prefetchDistance < entries.size()) {
            __builtin_prefetch(entries[row + prefetchDistance]->label().data());
        }
        const auto *const child = entries[row];
        const auto childMatches = m_matcher.matches(child->label());
        const auto *const childNode = Io::asNode(child);
        const auto matchBelowChild = childNode && children(*childNode).matchBelow;
        answers.shown.push_back(childMatches || nodeMatches || matchBelowChild);
        answers.matchBelow = answers.matchBelow || childMatches || matchBelowChild;
    }
    // Node-based: references to other entries stay valid.
    return m_children.emplace(&node, std::move(answers)).first->second;
}

void EntryFilterAnswers::forget(const Io::Entry &entry)
{
    m_lastNode = nullptr;
    m_lastChildren = nullptr;
    if (const auto *const node = Io::asNode(&entry)) {
        m_children.erase(node);
    }
    for (const auto *parent = entry.parent(); parent; parent = parent->parent()) {
        m_children.erase(parent);
    }
}

void EntryFilterAnswers::forgetAll()
{
    m_lastNode = nullptr;
    m_lastChildren = nullptr;
    m_children.clear();
}

} // namespace QtGui
