#pragma once

#include "gui/labelmatcher.h"

#include <unordered_map>
#include <vector>

namespace Io {
class Entry;
class NodeEntry;
} // namespace Io

namespace QtGui {

// The account filter's answers for one expression, read from the entries' labels: an entry is shown
// when its label matches, when its parent category's label matches, or when a label somewhere below
// it matches. The answers for the children of a category are worked out together, with everything
// below them, the first time one of them is asked for, and kept until forgotten.
class EntryFilterAnswers
{
public:
    explicit EntryFilterAnswers(const QRegularExpression &expression);

    const QRegularExpression &expression() const { return m_matcher.expression(); }
    // The root is shown when its own label or one below it matches.
    bool isRootShown(const Io::NodeEntry &root);
    // Whether the child at `row` (a row the category has) is shown.
    bool isChildShown(const Io::NodeEntry &parent, std::size_t row);
    // Drops what depends on the entry's label: the answers for its children and for those of every
    // category above it.
    void forget(const Io::Entry &entry);
    void forgetAll();

private:
    struct Children
    {
        std::vector<bool> shown;
        // Whether a label below the category matches.
        bool matchBelow = false;
    };

    const Children &children(const Io::NodeEntry &node);

    LabelMatcher m_matcher;
    std::unordered_map<const Io::NodeEntry *, Children> m_children;
    // The category asked about last: the base asks for its rows one after another.
    const Io::NodeEntry *m_lastNode = nullptr;
    const Children *m_lastChildren = nullptr;
};

} // namespace QtGui
