/*
 * Keeps the links of the argument tree and answers questions about presence and conflicts from the
 * occurrences recorded on the arguments. Children and parents mirror each other: both functions
 * here that change the children also update the parents, and the sibling and parent checks rely on
 * that.
 */
#include "support/argument.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Basalt {

Argument::Argument(const char *name, char abbreviation, const char *description, const char *example)
    : name(name)
    , abbreviation(abbreviation)
    , description(description)
    , example(example)
{}

const char *Argument::firstValueOrEnvironment() const
{
    // A present argument without a value also falls back to the environment variable.
    if (isPresent() && !occurrences.front().values.empty()) {
        return occurrences.front().values.front();
    }
    return environmentVariable ? std::getenv(environmentVariable) : nullptr;
}

void Argument::addChildArgument(Argument *child)
{
    if (std::find(children.begin(), children.end(), child) != children.end()) {
        return;
    }
    children.push_back(child);
    if (std::find(child->parents.begin(), child->parents.end(), this) == child->parents.end()) {
        child->parents.push_back(this);
    }
}

void Argument::setChildArguments(const std::vector<Argument *> &newChildren)
{
    // The old children are unlinked first, so one that is in both lists loses this parent and gets
    // it back once.
    for (Argument *child : children) {
        std::erase(child->parents, this);
    }
    children = newChildren;
    for (Argument *child : children) {
        if (std::find(child->parents.begin(), child->parents.end(), this) == child->parents.end()) {
            child->parents.push_back(this);
        }
    }
}

void Argument::clearOccurrences()
{
    // The recursion ends only if no argument is its own descendant.
    for (Argument *child : children) {
        child->clearOccurrences();
    }
    occurrences.clear();
}

bool Argument::hasName(const char *text, std::size_t length) const
{
    // The length is compared too, as the text may go on after the name: "out=x" with length 3
    // matches "out", while "output" with length 6 does not.
    return name && std::strlen(name) == length && std::strncmp(name, text, length) == 0;
}

bool Argument::parentPresentOrTopLevel() const
{
    return isTopLevel || std::any_of(parents.begin(), parents.end(), [](const Argument *p) { return p->isPresent(); });
}

Argument *Argument::firstNonCombinableSibling(bool requirePresence) const
{
    // With requirePresence an absent argument conflicts with nothing; without it the question is
    // whether making it present would cause a conflict. Siblings are found through the parents, so
    // an argument without parents gives null.
    if (isCombinable() || (requirePresence && !isPresent())) {
        return nullptr;
    }
    for (const Argument *parent : parents) {
        for (Argument *sibling : parent->children) {
            if (sibling != this && sibling->isPresent() && !sibling->isCombinable()) {
                return sibling;
            }
        }
    }
    return nullptr;
}

Argument *Argument::conflictingSibling() const
{
    return firstNonCombinableSibling(true);
}

Argument *Argument::potentialConflictingSibling() const
{
    return firstNonCombinableSibling(false);
}

Argument *Argument::presentOperationChild() const
{
    for (Argument *child : children) {
        if (child->hasFlag(ArgumentFlag::Operation) && child->isPresent()) {
            return child;
        }
    }
    return nullptr;
}

void Argument::printHelpIfVisible(std::ostream &out, std::uint8_t indentation) const
{
    if (!hasFlag(ArgumentFlag::Hidden)) {
        printHelp(out, indentation);
    }
}

} // namespace Basalt
