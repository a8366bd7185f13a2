#pragma once

#include "support/argumentflags.h"
#include "support/argumentoccurrence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

namespace Basalt {

// One node of the command-line tree. The application owns its arguments; every pointer held here
// (texts, children, parents) only observes, so the texts must outlive the argument.
class Argument
{
public:
    using Callback = std::function<void(const ArgumentOccurrence &)>;
    static constexpr std::uint64_t anyValueCount = std::numeric_limits<std::uint64_t>::max();

    Argument(const char *name, char abbreviation, const char *description, const char *example = nullptr);

    bool isPresent() const { return !occurrences.empty(); }
    bool hasFlag(ArgumentFlag flag) const { return Basalt::hasFlag(flags, flag); }
    bool isCombinable() const { return hasFlag(ArgumentFlag::Combinable); }

    // The first value of the first occurrence, else the named environment variable (null when unset).
    const char *firstValueOrEnvironment() const;
    void addChildArgument(Argument *child);
    void setChildArguments(const std::vector<Argument *> &newChildren);
    void clearOccurrences();
    bool hasName(const char *text, std::size_t length) const;
    bool parentPresentOrTopLevel() const;
    Argument *conflictingSibling() const;
    Argument *potentialConflictingSibling() const;
    Argument *presentOperationChild() const;

    void printHelp(std::ostream &out, std::uint8_t indentation = 0) const;
    void printHelpIfVisible(std::ostream &out, std::uint8_t indentation = 0) const;

    const char *name;
    char abbreviation;
    const char *environmentVariable = nullptr;
    const char *description;
    const char *example;
    std::uint64_t minOccurrences = 0;
    std::uint64_t maxOccurrences = 1;
    std::uint64_t requiredValueCount = 0;
    std::vector<const char *> valueNames;
    ArgumentFlag flags = ArgumentFlag::None;
    std::vector<ArgumentOccurrence> occurrences;
    std::vector<Argument *> children;
    Callback callback;
    std::vector<Argument *> parents;
    bool isTopLevel = false;
    CompletionMode completionMode = defaultCompletionMode;
    const char *completionValues = nullptr;

private:
    Argument *firstNonCombinableSibling(bool requirePresence) const;
};

} // namespace Basalt
