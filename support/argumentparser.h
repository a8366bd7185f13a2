/*
 * Ties a tree of Argument pointers to a command line. parse runs interpretArguments,
 * checkConstraints and runCallbacks, which can also be called one by one in that order; the
 * completion and suggestion methods work from the cursor that interpretArguments has run over the
 * words. The arguments are held by raw pointer, so they must outlive their use by the parser.
 */
#pragma once

#include "support/argument.h"
#include "support/flags.h"
#include "support/helpargument.h"
#include "support/nocolorargument.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Basalt {

class ArgumentCursor;
struct CompletionContext;

// What a word does that no argument takes.
enum class UnknownArgumentHandling : std::uint32_t
{
    Ignore = 0,
    Warn = 1,
    Fail = 2,
};

// Each value is a bit of its own: ValidateConstraints and RunCallbacks together give 3, which
// parse tests flag by flag.
enum class ParseBehaviour : std::uint32_t
{
    None = 0,
    ValidateConstraints = 1,
    RunCallbacks = 2,
    ExitOnParseError = 4,
};

template <>
struct IsFlagSet<ParseBehaviour> : std::true_type
{};

// Reads a command line into the application's argument tree. Owns only its own help and
// no-color arguments; the tree it is given stays the application's.
class ArgumentParser
{
public:
    ArgumentParser();
    ArgumentParser(const ArgumentParser &) = delete;
    ArgumentParser &operator=(const ArgumentParser &) = delete;

    void setTopLevelArguments(const std::vector<Argument *> &arguments);
    // Unlike setTopLevelArguments, this does not choose a default argument.
    void addTopLevelArgument(Argument *argument);
    Argument *firstConflictingTopLevelArgument(const Argument *argument) const;
    Argument *presentTopLevelOperation() const;
    bool hasExclusiveTopLevelArgument() const;
    void clearAllOccurrences();

    // Throws ParseError, unless ExitOnParseError makes it end the process after printing the error.
    void parse(int argc, const char *const *argv, ParseBehaviour behaviour);
    void interpretArguments(int argc, const char *const *argv);
    void checkConstraints(const std::vector<Argument *> &arguments) const;
    void runCallbacks(const std::vector<Argument *> &arguments) const;
    void exitWithStatus(int status) const;

    void printHelp(std::ostream &out) const;

    std::string findSuggestions(std::uint64_t wordCount, const char *const *firstWord, std::uint64_t lastIndex,
                                const ArgumentCursor &cursor) const;
    CompletionContext collectCompletionCandidates(std::uint64_t wordCount, const char *const *firstWord,
                                                  std::uint64_t completionIndex, const ArgumentCursor &cursor) const;
    void printBashCompletion(std::uint64_t wordCount, const char *const *firstWord, std::uint64_t completionIndex,
                             const ArgumentCursor &cursor) const;

    std::vector<Argument *> topLevelArguments;
    std::uint32_t argumentsRead = 0;
    // Points at argv[0] without copying it; null when argc is 0 or less.
    const char *executable = nullptr;
    UnknownArgumentHandling unknownArgumentHandling = UnknownArgumentHandling::Fail;
    // Gets an occurrence when no word follows the executable; may stay null.
    Argument *defaultArgument = nullptr;
    HelpArgument helpArgument;
    NoColorArgument noColorArgument;
    // Replaces std::exit when set, and may return.
    std::function<void(int)> exitCallback;
};

} // namespace Basalt
