/*
 * Fills the argument tree from argv, then validates it and runs the callbacks. parse drives these
 * steps in that order, because validation and callbacks both read the occurrences recorded on the
 * Argument objects while interpretArguments runs its ArgumentCursor. A completion request leaves
 * this path early: it prints candidates and ends through exitWithStatus. Problems with the command
 * line surface as ParseError, which parse either prints before exiting or passes on. Occurrences
 * stay on the arguments after parse, so call clearAllOccurrences before parsing another line.
 */
#include "support/argumentparser.h"

#include "support/argumentcursor.h"
#include "support/bashcompletion.h"
#include "support/console.h"
#include "support/parseerror.h"
#include "support/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace Basalt {

namespace {

constexpr const char *bashCompletionOption = "--bash-completion-for";

const char *nameOf(const Argument &argument)
{
    return argument.name ? argument.name : "";
}

std::string occurrenceLimitMessage(const Argument &argument, const char *comparison, std::uint64_t limit)
{
    return concatenate("The argument \"", nameOf(argument), "\" ", comparison, limit,
                       limit == 1 ? " time." : " times.");
}

std::string combinationMessage(const Argument &other, const Argument &argument)
{
    return concatenate("The argument \"", nameOf(other), "\" can not be combined with \"", nameOf(argument), "\".");
}

// occurrenceNumber counts from 1, and the number appears in the text from the second occurrence
// on. The caller must rule out Argument::anyValueCount, since requiredValueCount bounds the loop
// below.
std::string missingValuesMessage(const Argument &argument, std::size_t occurrenceNumber)
{
    std::string message = std::string("Not all parameter for argument \"") + nameOf(argument) + "\" ";
    if (occurrenceNumber > 1) {
        message += concatenate(" (", occurrenceNumber, " occurrence) ");
    }
    message += "provided. You have to provide the following parameter:";
    for (const char *valueName : argument.valueNames) {
        message += ' ';
        message += valueName;
    }
    // Required values without a name get a numbered line: with one value name and three required
    // values, k runs from 2 to 3 and adds "value 2" and "value 3".
    for (std::uint64_t k = argument.valueNames.size() + 1; k <= argument.requiredValueCount; ++k) {
        message += concatenate("\nvalue ", k);
    }
    return message;
}

// The completion index: blanks are skipped, anything else must be a digit (else it is no index).
bool readCompletionIndex(const char *text, std::uint32_t &index)
{
    // An empty or blank text passes as index 0, and "1 2" reads as 12. After a false return, index
    // may hold a partly read number.
    index = 0;
    for (; *text; ++text) {
        if (*text == ' ') {
            continue;
        }
        if (*text < '0' || *text > '9') {
            return false;
        }
        index = index * 10 + static_cast<std::uint32_t>(*text - '0');
    }
    return true;
}

} // namespace

ArgumentParser::ArgumentParser()
    : helpArgument(*this)
{
    readEscapeCodesEnvironment();
}

void ArgumentParser::setTopLevelArguments(const std::vector<Argument *> &arguments)
{
    if (arguments.empty()) {
        topLevelArguments.clear();
        return;
    }
    for (Argument *argument : arguments) {
        argument->isTopLevel = true;
    }
    topLevelArguments = arguments;
    // A bare command line gives the default argument an occurrence without values, so the first
    // argument qualifies when it needs no values and has no mandatory child. A default that is
    // already set stays.
    if (!defaultArgument) {
        Argument *first = arguments.front();
        const bool hasMandatoryChild = std::any_of(first->children.begin(), first->children.end(),
                                                   [](const Argument *child) { return child->minOccurrences > 0; });
        if (first->requiredValueCount == 0 && !hasMandatoryChild) {
            defaultArgument = first;
        }
    }
}

void ArgumentParser::addTopLevelArgument(Argument *argument)
{
    argument->isTopLevel = true;
    topLevelArguments.push_back(argument);
}

// Skips the argument itself, so it isn't reported as its own conflict; with null, the search
// covers the whole top level.
Argument *ArgumentParser::firstConflictingTopLevelArgument(const Argument *argument) const
{
    for (Argument *other : topLevelArguments) {
        if (other != argument && other->isPresent() && !other->isCombinable()) {
            return other;
        }
    }
    return nullptr;
}

Argument *ArgumentParser::presentTopLevelOperation() const
{
    for (Argument *argument : topLevelArguments) {
        if (argument->hasFlag(ArgumentFlag::Operation) && argument->isPresent()) {
            return argument;
        }
    }
    return nullptr;
}

bool ArgumentParser::hasExclusiveTopLevelArgument() const
{
    return std::any_of(topLevelArguments.begin(), topLevelArguments.end(),
                       [](const Argument *argument) { return argument->isPresent() && !argument->isCombinable(); });
}

void ArgumentParser::clearAllOccurrences()
{
    for (Argument *argument : topLevelArguments) {
        argument->clearOccurrences();
    }
    argumentsRead = 0;
}

// The try block spans the callbacks too, so a ParseError that convertValues throws inside one is
// printed or passed on like a parse failure.
void ArgumentParser::parse(int argc, const char *const *argv, ParseBehaviour behaviour)
{
    try {
        interpretArguments(argc, argv);
        if (argc != 0) {
            if (hasFlag(behaviour, ParseBehaviour::ValidateConstraints)) {
                checkConstraints(topLevelArguments);
            }
            if (hasFlag(behaviour, ParseBehaviour::RunCallbacks)) {
                runCallbacks(topLevelArguments);
            }
        }
    } catch (const ParseError &error) {
        if (hasFlag(behaviour, ParseBehaviour::ExitOnParseError)) {
            acquireConsole();
            std::cerr << error;
            exitWithStatus(1);
        }
        // Reached without ExitOnParseError, and also when an exitCallback returns instead of
        // ending the process.
        throw;
    }
}

void ArgumentParser::interpretArguments(int argc, const char *const *argv)
{
    argumentsRead = 0;
    if (argc <= 0) {
        executable = nullptr;
        return;
    }
    executable = argv[0];
    if (argc == 1) {
        if (defaultArgument) {
            defaultArgument->occurrences.emplace_back(0, std::vector<Argument *>(), nullptr);
        }
        return;
    }

    const bool completing = std::strcmp(argv[1], bashCompletionOption) == 0;
    const char *const *first = argv + 1;
    const char *const *end = argv + argc;
    std::uint64_t wordCount = static_cast<std::uint64_t>(argc - 1);
    std::uint64_t completionIndex = 0;
    if (completing) {
        std::uint32_t index = 0;
        if (argc == 2) {
            first = end;
            wordCount = 0;
        } else if (readCompletionIndex(argv[2], index)) {
            // For the words "foo" and "bar" with index 0, argc is 5, wordCount is 2 and end lies
            // one past "foo": the cursor stops after the word being completed, while wordCount
            // still covers "bar".
            completionIndex = index;
            first = argv + 3;
            wordCount = static_cast<std::uint64_t>(argc - 3);
            end = first + std::min<std::uint64_t>(wordCount, completionIndex + 1);
        } else {
            // Without an index the last word is completed: with argc 4 there are two words and the
            // index is 1.
            first = argv + 2;
            wordCount = static_cast<std::uint64_t>(argc - 2);
            completionIndex = static_cast<std::uint64_t>(argc - 3);
        }
    }

    ArgumentCursor cursor(*this, first, end, completing);
    const bool allRead = cursor.read(topLevelArguments);
    noColorArgument.apply();

    // Completion skips the unknown-word check, since the word being typed may match no argument
    // yet. The return is needed because exitWithStatus comes back when exitCallback does.
    if (completing) {
        printBashCompletion(wordCount, first, completionIndex, cursor);
        exitWithStatus(0);
        return;
    }
    if (!allRead) {
        throw ParseError(concatenate("The specified argument \"", *cursor.current, "\" is unknown.",
                                     findSuggestions(static_cast<std::uint64_t>(argc - 1), argv + 1,
                                                     static_cast<std::uint64_t>(argc - 2), cursor)));
    }
}

void ArgumentParser::checkConstraints(const std::vector<Argument *> &arguments) const
{
    for (const Argument *argument : arguments) {
        const std::uint64_t count = argument->occurrences.size();
        const auto checkCount = [&] {
            if (count > argument->maxOccurrences) {
                throw ParseError(
                    occurrenceLimitMessage(*argument, "mustn't be specified more than ", argument->maxOccurrences));
            }
            if (count < argument->minOccurrences) {
                throw ParseError(
                    occurrenceLimitMessage(*argument, "must be specified at least ", argument->minOccurrences));
            }
        };
        if (argument->isTopLevel) {
            checkCount();
            if (argument->isPresent() && !argument->isCombinable()) {
                if (const Argument *other = firstConflictingTopLevelArgument(argument)) {
                    throw ParseError(combinationMessage(*other, *argument));
                }
            }
        } else {
            // Counts matter below a present parent: a child with minOccurrences 1 may be missing
            // as long as none of its parents is present.
            if (std::any_of(argument->parents.begin(), argument->parents.end(),
                            [](const Argument *parent) { return parent->isPresent(); })) {
                checkCount();
            }
            if (const Argument *other = argument->conflictingSibling()) {
                throw ParseError(combinationMessage(*other, *argument));
            }
        }
        // The required count holds for each occurrence by itself: one value in each of two
        // occurrences does not satisfy a required count of 2. Surplus values are not rejected
        // here.
        if (argument->requiredValueCount != Argument::anyValueCount) {
            for (std::size_t i = 0; i < argument->occurrences.size(); ++i) {
                if (argument->occurrences[i].values.size() < argument->requiredValueCount) {
                    throw ParseError(missingValuesMessage(*argument, i + 1));
                }
            }
        }
        // Descends below absent arguments too, and ends where the children run out, so the tree
        // must not contain a cycle.
        checkConstraints(argument->children);
    }
}

void ArgumentParser::runCallbacks(const std::vector<Argument *> &arguments) const
{
    for (const Argument *argument : arguments) {
        if (argument->callback) {
            for (const ArgumentOccurrence &occurrence : argument->occurrences) {
                argument->callback(occurrence);
            }
        }
        runCallbacks(argument->children);
    }
}

// Returns when exitCallback is set and returns, so callers must not rely on the process having
// ended.
void ArgumentParser::exitWithStatus(int status) const
{
    if (exitCallback) {
        exitCallback(status);
        return;
    }
    std::exit(status);
}

} // namespace Basalt
