/*
 * Prints a COMPREPLY assignment for bash to evaluate, holding the candidates for the word being
 * completed. printBashCompletion first has collectCompletionCandidates work out, from the last
 * argument the cursor detected, which values, files and arguments may come next. typedOpening then
 * rebuilds the typed beginning of the word, which filters what the three writers for values,
 * arguments and files print. They print straight into the open parenthesis, so a callback run on
 * the way must not write to standard output. Word indices count from firstWord, which must be the
 * array the cursor walked.
 */
#include "support/bashcompletion.h"

#include "support/argument.h"
#include "support/argumentcursor.h"
#include "support/argumentparser.h"
#include "support/paths.h"
#include "support/strings.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace Basalt {

namespace {

constexpr std::uint32_t noWordIndex = std::numeric_limits<std::uint32_t>::max();

bool hasFewerOccurrencesThanAllowed(const Argument &argument)
{
    return argument.occurrences.size() < argument.maxOccurrences;
}

const char *nameOf(const Argument &argument)
{
    return argument.name ? argument.name : "";
}

// substr clamps to the text, so a longer prefix simply doesn't match; an empty prefix matches any
// text.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Bash evaluates the reply, so every candidate is one single-quoted word.
void writeCandidate(std::ostream &out, std::string_view candidate)
{
    out << '\'';
    for (const char c : candidate) {
        if (c == '\'') {
            // A single quote can't stand inside single quotes, so it closes them, adds the quote
            // in double quotes and reopens them: it's becomes 'it'"'"'s'.
            out << "'\"'\"'";
        } else {
            out << c;
        }
    }
    out << "' ";
}

// Calls visit for each word of a list of pre-defined values (separated by blanks or line feeds).
template <typename Visit>
void forEachValueWord(const char *values, Visit visit)
{
    std::string_view rest(values);
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(" \n");
        const std::string_view word = rest.substr(0, end);
        if (!word.empty()) {
            visit(word);
        }
        // Without this stop, npos + 1 would wrap to 0 and the loop would not advance.
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
}

bool holdsEqualsSignAfterFirstCharacter(std::string_view word)
{
    return word.size() > 1 && word.find('=', 1) != std::string_view::npos;
}

void offerValuesOf(Argument &argument, CompletionContext &context)
{
    if (hasFlag(argument.completionMode, CompletionMode::CompleteFromList)) {
        context.valueArguments.push_back(&argument);
    }
    // With the default mode, an argument that has pre-defined values offers just those; without
    // them it goes on to files and directories.
    if (hasFlag(argument.completionMode, CompletionMode::FilesOnlyWithoutList) && argument.completionValues) {
        return;
    }
    if (hasFlag(argument.completionMode, CompletionMode::CompleteFiles)) {
        context.completeFiles = true;
    }
    if (hasFlag(argument.completionMode, CompletionMode::CompleteDirectories)) {
        context.completeDirectories = true;
    }
}

// Undoes the backslash escapes bash leaves in the word being completed.
std::string unescapeTypedPath(std::string text)
{
    for (const char *escaped : {"\\ ", "\\,", "\\[", "\\]", "\\!", "\\#", "\\$", "\\'", "\\\""}) {
        replaceAll(text, escaped, escaped + 1);
    }
    // Pairs go last, so that the backslash left from a pair isn't taken as the start of another
    // escape.
    replaceAll(text, "\\\\", "\\");
    return text;
}

bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

} // namespace

CompletionContext::CompletionContext(const ArgumentCursor &cursor)
    : lastDetectedArgument(cursor.lastArgument)
{}

void appendCompletableArguments(const std::vector<Argument *> &level, std::list<Argument *> &output)
{
    // One present argument that isn't combinable leaves just the combinable ones of its level on
    // offer, which rules out itself too.
    bool exclusivePresent = false;
    for (const Argument *argument : level) {
        if (argument->isPresent() && !argument->isCombinable()) {
            exclusivePresent = true;
            break;
        }
    }
    for (Argument *argument : level) {
        if ((!exclusivePresent || argument->isCombinable()) && hasFewerOccurrencesThanAllowed(*argument)) {
            output.push_back(argument);
        }
    }
}

// Operations come before other arguments, and names decide within each group; a nameless argument
// sorts as an empty string.
bool compareForCompletion(const Argument *a, const Argument *b)
{
    const bool aIsOperation = a->hasFlag(ArgumentFlag::Operation);
    const bool bIsOperation = b->hasFlag(ArgumentFlag::Operation);
    if (aIsOperation != bIsOperation) {
        return aIsOperation;
    }
    return std::strcmp(nameOf(*a), nameOf(*b)) < 0;
}

CompletionContext ArgumentParser::collectCompletionCandidates(std::uint64_t wordCount, const char *const *firstWord,
                                                              std::uint64_t completionIndex,
                                                              const ArgumentCursor &cursor) const
{
    CompletionContext context(cursor);
    context.lastWordIndex = noWordIndex;
    Argument *const last = context.lastDetectedArgument;
    if (last) {
        // An argument detected without naming it (an implied one) counts as named by the first word.
        context.lastDetectedArgumentIndex =
            cursor.lastArgumentWord ? static_cast<std::uint64_t>(cursor.lastArgumentWord - firstWord) : 0;
        if (last->isPresent()) {
            context.path = last->occurrences.back().path;
        }
    }
    // Trailing empty words are passed over: for "foo" and "" the last word has index 0.
    for (std::uint64_t i = wordCount; i > 0; --i) {
        if (*firstWord[i - 1]) {
            context.lastWord = firstWord + (i - 1);
            context.lastWordIndex = static_cast<std::uint32_t>(i - 1);
            break;
        }
    }

    if (!last || !last->isPresent()) {
        context.nextArgumentOrValue = true;
        appendCompletableArguments(topLevelArguments, context.relevantArguments);
        context.relevantArguments.sort(compareForCompletion);
        return context;
    }
    // The word being completed is the one that named the argument, or lies before it, so that
    // argument is the sole candidate.
    if (completionIndex <= context.lastDetectedArgumentIndex) {
        context.nextArgumentOrValue = false;
        context.relevantArguments.push_back(last);
        return context;
    }

    context.nextArgumentOrValue = true;
    const std::uint64_t valueCount = last->occurrences.back().values.size();
    const std::uint64_t distance = completionIndex - context.lastDetectedArgumentIndex;
    const std::uint64_t valuesGiven = distance < valueCount ? valueCount - distance : 0;
    // An argument without values may be followed by a plain word for a positional child, so the
    // first such child that takes values offers its own.
    if (last->requiredValueCount == 0) {
        for (Argument *child : last->children) {
            if (child->hasFlag(ArgumentFlag::Positional) && child->requiredValueCount > 0) {
                offerValuesOf(*child, context);
                break;
            }
        }
    } else {
        const bool anyNumber = last->requiredValueCount == Argument::anyValueCount;
        if (anyNumber || valuesGiven < last->requiredValueCount) {
            offerValuesOf(*last, context);
        }
        // While required values are missing, no arguments are offered: with two required and one
        // read, the function returns with relevantArguments empty. An argument that takes any
        // number of values lets both values and arguments follow.
        if (!anyNumber && valueCount < last->requiredValueCount) {
            return context;
        }
    }

    for (Argument *child : last->children) {
        if (hasFewerOccurrencesThanAllowed(*child)) {
            context.relevantArguments.push_back(child);
        }
    }
    // Goes from the nearest enclosing argument outwards, as the next word may also continue an
    // enclosing level. The order is provisional: printBashCompletion sorts the list.
    for (auto element = context.path.rbegin(); element != context.path.rend(); ++element) {
        appendCompletableArguments((*element)->children, context.relevantArguments);
    }
    appendCompletableArguments(topLevelArguments, context.relevantArguments);
    return context;
}

namespace {

// The typed text of the word being completed, with bash's split of "name=value" undone and its dashes
// taken off.
struct Opening
{
    bool present = false;
    std::string text;
    DenotationKind kind = DenotationKind::PlainWord;
    // The characters of text before a value: "name=" when bash split the word there.
    std::size_t valuePrefixLength = 0;
    // The index of the word completed, moved back to the name when bash split "name=value".
    std::uint64_t completionIndex = 0;
};

Opening typedOpening(std::uint64_t wordCount, const char *const *firstWord, std::uint64_t completionIndex,
                     const CompletionContext &context)
{
    Opening opening;
    opening.completionIndex = completionIndex;
    if (wordCount > 0 && context.nextArgumentOrValue) {
        if (completionIndex >= wordCount) {
            // Completion past the given words falls back to the last non-empty word;
            // printBashCompletion then finds that word's index too small and doesn't filter by it.
            if (context.lastWord) {
                opening.text = *context.lastWord;
                opening.present = true;
            }
        } else {
            const std::uint64_t namedAt = context.lastDetectedArgumentIndex;
            opening.present = true;
            if (completionIndex > namedAt && std::strcmp(firstWord[completionIndex], "=") == 0) {
                // Completing the "=" itself: for "set", "name", "=" with "set" detected at 0 and
                // index 2, the text becomes "name=" and the index 1. The test against namedAt
                // means the index is at least 1 here, so the decrement can't wrap.
                opening.completionIndex = --completionIndex;
                opening.text = std::string(firstWord[completionIndex]) + '=';
                opening.valuePrefixLength = opening.text.size();
            } else if (completionIndex > namedAt + 1 && std::strcmp(firstWord[completionIndex - 1], "=") == 0) {
                // Completing the value after the sign: "set", "name", "=", "ab" with index 3 gives
                // index 1, text "name=ab" and a value prefix of 5.
                opening.completionIndex = completionIndex -= 2;
                opening.text = std::string(firstWord[completionIndex]) + '=' + firstWord[completionIndex + 2];
                opening.valuePrefixLength = std::strlen(firstWord[completionIndex]) + 1;
            } else {
                opening.text = firstWord[completionIndex];
            }
        }
    }
    // The longer prefix is tested first, because "--" also starts with "-".
    if (startsWith(opening.text, "--")) {
        opening.kind = DenotationKind::LongName;
        opening.text.erase(0, 2);
    } else if (startsWith(opening.text, "-")) {
        opening.kind = DenotationKind::AbbreviationGroup;
        opening.text.erase(0, 1);
    }
    return opening;
}

// The pre-defined values of the arguments that take one here; true when a candidate wants no space
// after it.
bool writeValueCandidates(const CompletionContext &context, const Opening &opening, bool hasOpeningWord)
{
    bool askForNoSpace = false;
    for (Argument *argument : context.valueArguments) {
        // The callback runs before completionValues is read, so it may fill that list. An argument
        // that isn't present passes an occurrence with the greatest index, no values and an empty
        // path.
        if (hasFlag(argument->completionMode, CompletionMode::CallbackBeforeCompletion) && argument->callback) {
            argument->callback(argument->isPresent()
                                   ? argument->occurrences.front()
                                   : ArgumentOccurrence(std::numeric_limits<std::uint64_t>::max(), {}, nullptr));
        }
        if (!argument->completionValues) {
            continue;
        }
        const bool appendEqualsSign = hasFlag(argument->completionMode, CompletionMode::AppendEqualsSign);
        if (!hasOpeningWord) {
            bool equalsSignSeen = false;
            forEachValueWord(argument->completionValues, [&](std::string_view word) {
                equalsSignSeen = equalsSignSeen || holdsEqualsSignAfterFirstCharacter(word);
                writeCandidate(std::cout,
                               appendEqualsSign && !equalsSignSeen ? std::string(word) + '=' : std::string(word));
            });
        } else if (opening.kind == DenotationKind::PlainWord) {
            forEachValueWord(argument->completionValues, [&](std::string_view word) {
                if (!startsWith(word, opening.text)) {
                    return;
                }
                // Bash replaces just the part after the sign, so the name is cut off: for
                // "name=ab" the value "name=abc" is offered as "abc".
                std::string candidate(word.substr(std::min(opening.valuePrefixLength, word.size())));
                if (appendEqualsSign && !holdsEqualsSignAfterFirstCharacter(word)) {
                    candidate += '=';
                    // Without a space after the sign, the value can be typed right on.
                    askForNoSpace = true;
                }
                writeCandidate(std::cout, candidate);
            });
            std::cout << ' ';
        }
    }
    return askForNoSpace;
}

// The arguments that may follow, by their names.
void writeArgumentCandidates(const CompletionContext &context, const Opening &opening, bool hasOpeningWord,
                             const ArgumentCursor &cursor, const char *const *firstWord)
{
    for (const Argument *argument : context.relevantArguments) {
        if (!argument->name) {
            continue;
        }
        const bool isOperation = argument->hasFlag(ArgumentFlag::Operation);
        // A plain word can begin the name of an operation; other names are offered with dashes,
        // which the typed word lacks.
        if (hasOpeningWord && opening.kind == DenotationKind::PlainWord &&
            !(isOperation && startsWith(argument->name, opening.text))) {
            continue;
        }
        if (hasOpeningWord && opening.kind == DenotationKind::LongName && !startsWith(argument->name, opening.text)) {
            continue;
        }
        if (context.lastDetectedArgument && cursor.denotationKind == DenotationKind::AbbreviationGroup &&
            !context.nextArgumentOrValue) {
            // The typed letters already name the argument: offer them as they are, so bash takes them.
            if (cursor.current == cursor.end && cursor.current != firstWord) {
                // current has moved past the last word read, so the typed word lies just before
                // it; the test against firstWord rules out that none was read.
                writeCandidate(std::cout, *(cursor.current - 1));
            }
            continue;
        }
        writeCandidate(std::cout, isOperation ? std::string(argument->name) : std::string("--") + argument->name);
    }
}

// Where the typed path points: the directory to list (empty: none) and the beginning of the names.
struct TypedPath
{
    std::string directory;
    std::string namePrefix;
};

TypedPath typedPath(const std::string &opening)
{
    TypedPath path;
    const std::string typed = unescapeTypedPath(opening);
    path.directory = directoryOf(typed);
    // Quotes around the directory are dropped: 'my dir'/ first loses its opening quote, then the
    // one before the slash, which leaves my dir/.
    if (!path.directory.empty() && isQuote(path.directory.front())) {
        path.directory.erase(0, 1);
    }
    if (path.directory.size() >= 2 && isQuote(path.directory[path.directory.size() - 2])) {
        path.directory.erase(path.directory.size() - 2, 1);
    }
    if (path.directory.empty()) {
        // The current directory; an empty string would make writeFileCandidates list nothing.
        path.directory = ".";
    }
    path.namePrefix = fileNameOf(typed);
    if (!path.namePrefix.empty() && isQuote(path.namePrefix.front())) {
        const char quote = path.namePrefix.front();
        path.namePrefix.erase(0, 1);
        // The closing quote goes only if it matches the opening one.
        if (!path.namePrefix.empty() && path.namePrefix.back() == quote) {
            path.namePrefix.pop_back();
        }
    }
    return path;
}

// The files and directories that fit; true when it wrote any.
bool writeFileCandidates(const CompletionContext &context, const Opening &opening, bool hasOpeningWord)
{
    if (!context.completeFiles && !context.completeDirectories) {
        return false;
    }
    TypedPath path;
    const bool filter = hasOpeningWord;
    if (!hasOpeningWord) {
        path.directory = ".";
    } else if (context.lastWordIndex == opening.completionIndex) {
        // When bash split the word at "=", the index was moved back and differs from
        // lastWordIndex, so no files are listed.
        path = typedPath(opening.text);
    }
    // An empty directory (the typed word was no path) lists nothing, as does one that can not be read.
    bool fileWritten = false;
    std::error_code error;
    std::filesystem::directory_iterator entries;
    if (!path.directory.empty()) {
        entries = std::filesystem::directory_iterator(path.directory, error);
    }
    // The error_code overloads keep an unreadable directory or a failed step from throwing; either
    // ends the loop.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (filter && !startsWith(name, path.namePrefix)) {
            continue;
        }
        std::error_code typeError;
        // A failed type query reads as false, so the entry counts as a file.
        const bool isDirectory = entries->is_directory(typeError);
        if ((isDirectory && !context.completeDirectories) || (!isDirectory && !context.completeFiles)) {
            continue;
        }
        // Bash replaces the whole typed word, so the typed directory is put back in front; this
        // relies on it ending in its separator.
        writeCandidate(std::cout, filter && path.directory != "." ? path.directory + name : name);
        fileWritten = true;
    }
    return fileWritten;
}

} // namespace

void ArgumentParser::printBashCompletion(std::uint64_t wordCount, const char *const *firstWord,
                                         std::uint64_t completionIndex, const ArgumentCursor &cursor) const
{
    CompletionContext context = collectCompletionCandidates(wordCount, firstWord, completionIndex, cursor);
    // collectCompletionCandidates sorts on one of its return paths; sorting here covers the
    // others.
    context.relevantArguments.sort(compareForCompletion);
    const Opening opening = typedOpening(wordCount, firstWord, completionIndex, context);
    // Filtering needs a non-empty word at the completed index or later, or no non-empty word at
    // all. With the words "a" and "b" and index 2, lastWordIndex is 1, so the candidates are not
    // filtered.
    const bool hasOpeningWord = wordCount > 0 &&
                                static_cast<std::uint64_t>(context.lastWordIndex) >= opening.completionIndex &&
                                opening.present;

    std::cout << "COMPREPLY=(";
    const bool askForNoSpace = writeValueCandidates(context, opening, hasOpeningWord);
    writeArgumentCandidates(context, opening, hasOpeningWord, cursor, firstWord);
    const bool fileWritten = writeFileCandidates(context, opening, hasOpeningWord);
    std::cout << ')';
    if (fileWritten) {
        // Makes bash treat the replies as file names, for example to add a slash after a
        // directory.
        std::cout << "; compopt -o filenames";
    }
    if (askForNoSpace) {
        // Holds for the whole reply, not just for the candidate that asked for it.
        std::cout << "; compopt -o nospace";
    }
    std::cout << std::endl;
}

} // namespace Basalt
