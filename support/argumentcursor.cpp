/*
 * Walks the command-line words and records what it finds as occurrences on the arguments. read
 * handles one level of the argument tree: readWord deals with the current word, and a match calls
 * read again for its children before the level goes on, so the deepest level gets the first look
 * at what follows. The position, the denotation and lastArgument are members shared by the whole
 * recursion, while Level holds what belongs to one call. A level that cannot use a word leaves it
 * in place through handBack, and the enclosing level tries next.
 */
#include "support/argumentcursor.h"

#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"

#include <cstring>
#include <iostream>

namespace Basalt {

namespace {

using enum DenotationKind;

const char *afterDashes(const char *word)
{
    if (word[0] != '-') {
        return word;
    }
    return word[1] == '-' ? word + 2 : word + 1;
}

bool takesName(const Argument &argument, DenotationKind kind, const char *denotation, std::size_t nameLength)
{
    if (kind == AbbreviationGroup) {
        return argument.abbreviation != '\0' && argument.abbreviation == denotation[0];
    }
    return argument.hasName(denotation, nameLength);
}

std::size_t nameLengthOf(const char *denotation)
{
    const char *equalsSign = std::strchr(denotation, '=');
    return equalsSign ? static_cast<std::size_t>(equalsSign - denotation) : std::strlen(denotation);
}

bool wantsValue(const Argument *argument)
{
    // Needs an argument that already has an occurrence. With anyValueCount the limit is out of
    // reach, so such an argument goes on wanting values.
    return argument && argument->occurrences.back().values.size() < argument->requiredValueCount;
}

} // namespace

ArgumentCursor::ArgumentCursor(ArgumentParser &parser, const char *const *first, const char *const *end,
                               bool completing)
    : parser(&parser)
    , arguments(&parser.topLevelArguments)
    , current(first)
    , end(end)
    , completing(completing)
{}

void ArgumentCursor::restart(const char *const *first, const char *const *newEnd)
{
    current = first;
    end = newEnd;
    index = 0;
    // With no last argument the next read has no parent and works as the top level.
    lastArgument = nullptr;
    denotation = nullptr;
}

void ArgumentCursor::advance()
{
    ++index;
    ++current;
    denotation = nullptr;
}

bool ArgumentCursor::handBack()
{
    // A word of which this level took no letter is read again from its start by the enclosing level;
    // only the rest of a group whose letters were partly taken carries on where it stopped.
    if (denotation && current != end && denotation == afterDashes(*current)) {
        // Left set, it would have the enclosing level read "--all" as a group of letters instead
        // of as a name.
        denotation = nullptr;
    }
    return false;
}

bool ArgumentCursor::enclosingLevelTakes(const std::vector<Argument *> &parentPath, std::size_t nameLength) const
{
    if (nameLength == 0) {
        return false;
    }
    const auto takes = [&](const std::vector<Argument *> &level) {
        for (const Argument *argument : level) {
            if (argument->occurrences.size() >= argument->maxOccurrences) {
                continue;
            }
            if ((denotationKind == AbbreviationGroup && takesName(*argument, AbbreviationGroup, denotation, 1)) ||
                argument->hasName(denotation, nameLength)) {
                return true;
            }
        }
        return false;
    };
    for (auto level = parentPath.rbegin(); level != parentPath.rend(); ++level) {
        if (takes((*level)->children)) {
            return true;
        }
    }
    return takes(parser->topLevelArguments);
}

// What belongs to one call of read. The parent's path is copied, since the parent's list of
// occurrences may grow while the level runs.
struct ArgumentCursor::Level
{
    std::vector<Argument *> &arguments;
    Argument *parent;
    std::vector<Argument *> parentPath;
    // The argument this level took last; the values of its last occurrence.
    Argument *lastHere = nullptr;
    std::vector<const char *> &valuesOf() { return lastHere->occurrences.back().values; }
};

bool ArgumentCursor::read(std::vector<Argument *> &levelArguments)
{
    Level level{levelArguments, lastArgument, {}};
    if (level.parent && level.parent->isPresent()) {
        level.parentPath = level.parent->occurrences.back().path;
    }
    while (current != end) {
        if (const auto result = readWord(level)) {
            return *result;
        }
    }
    return true;
}

// An empty result means that the level goes on with whatever is current now; true or false ends
// it. The calls that read children ignore that value and go by the shared position instead.
std::optional<bool> ArgumentCursor::readWord(Level &level)
{
    Argument *const lastHere = level.lastHere;
    // A fixed number of values is filled before names are looked at, so an argument that needs two
    // takes "-1" and "-x" as they are. One with anyValueCount has to wait until the names have
    // been tried, or it would swallow the dash words after it.
    if (lastHere && lastHere->requiredValueCount != Argument::anyValueCount && wantsValue(lastHere)) {
        level.valuesOf().push_back(denotation ? denotation : *current);
        advance();
        return std::nullopt;
    }
    if (!classifyWord(level)) {
        return std::nullopt;
    }
    bool letterMatched = false;
    if (denotationKind != PlainWord) {
        if (readNames(level, letterMatched)) {
            return std::nullopt;
        }
        // A name known further out goes before use as a value or positional argument on this
        // level.
        if (enclosingLevelTakes(level.parentPath, nameLengthOf(denotation))) {
            return handBack();
        }
    }
    return readOtherWord(level, letterMatched);
}

// Sets the denotation and its kind for the current word. An empty word is consumed here (as a value
// when one is wanted), which gives false.
bool ArgumentCursor::classifyWord(Level &level)
{
    if (denotation) {
        denotationKind = AbbreviationGroup;
        return true;
    }
    denotation = *current;
    if (**current == '\0') {
        if (wantsValue(level.lastHere)) {
            level.valuesOf().push_back(*current);
        }
        advance();
        return false;
    }
    if (**current != '-') {
        denotationKind = PlainWord;
    } else {
        denotationKind = (*current)[1] == '-' ? LongName : AbbreviationGroup;
        denotation = afterDashes(*current);
    }
    return true;
}

// Matches the names, or the letters, of a dash word on this level, each match reading its children;
// true when that took the word.
bool ArgumentCursor::readNames(Level &level, bool &letterMatched)
{
    const DenotationKind kind = denotationKind;
    const char *const equalsSign = std::strchr(denotation, '=');
    for (;;) {
        const std::size_t nameLength = nameLengthOf(denotation);
        Argument *match = nullptr;
        // A bare "-" or "--" has no name to match, so it goes on as an ordinary word and can
        // become a value.
        if (nameLength) {
            for (Argument *argument : level.arguments) {
                if (takesName(*argument, kind, denotation, nameLength)) {
                    match = argument;
                    break;
                }
            }
        }
        if (!match) {
            return false;
        }
        match->occurrences.emplace_back(index, level.parentPath, level.parent);
        std::vector<const char *> &values = match->occurrences.back().values;
        bool valueTaken = false;
        if (kind == LongName && equalsSign) {
            values.push_back(equalsSign + 1);
            valueTaken = true;
        } else if (kind == AbbreviationGroup) {
            letterMatched = true;
            // In "-ab=x" the letter b is the one that ends at the equals sign, so b gets "x".
            if (++denotation == equalsSign) {
                values.push_back(equalsSign + 1);
                valueTaken = true;
            }
        }
        // Each letter is one index step while current stays on the word: "-ab" with both letters
        // taken moves index by two and current by one.
        ++index;
        ++parser->argumentsRead;
        // read takes the parent of the next level from here, so this is set before going down.
        lastArgument = match;
        lastArgumentWord = current;
        if (kind == LongName || valueTaken || *denotation == '\0') {
            denotation = nullptr;
            ++current;
            read(match->children);
            // Set only after the children have read, so they see the following words before this
            // argument takes its values.
            level.lastHere = match;
            return true;
        }
        // Letters remain: the children of the letter just matched may take the next ones.
        const char *const *const word = current;
        read(match->children);
        level.lastHere = match;
        if (!denotation || current != word) {
            denotation = nullptr;
            return true;
        }
        denotationKind = kind;
    }
}

// A word that names nothing by dashes: a value, an operation, a positional argument or unknown.
std::optional<bool> ArgumentCursor::readOtherWord(Level &level, bool letterMatched)
{
    if (wantsValue(level.lastHere)) {
        // For "-j4", with j wanting a value and no argument taking '4', the rest "4" is stored; a
        // word of which no letter matched keeps its dash, as "-5" does.
        level.valuesOf().push_back(letterMatched ? denotation : *current);
        advance();
        return std::nullopt;
    }
    Argument *taken = takeOperation(level);
    if (!taken) {
        if (completing && current + 1 == end) {
            if (level.parent) {
                return handBack();
            }
            advance();
            return std::nullopt;
        }
        if (level.parent && level.arguments.empty()) {
            return handBack();
        }
        taken = takePositional(level);
    }
    if (!taken) {
        return readUnknownWord(level);
    }
    // takePositional skips present arguments, so this is the last operation named again; the level
    // ends with the word consumed.
    if (taken == level.lastHere) {
        return true;
    }
    ++parser->argumentsRead;
    lastArgument = taken;
    denotation = nullptr;
    // For a positional argument the word is still current: its children see it first, and once
    // they hand it back it is stored as a value if one is wanted.
    read(taken->children);
    level.lastHere = taken;
    return std::nullopt;
}

// An operation of this level written as the word; it consumes the word.
Argument *ArgumentCursor::takeOperation(Level &level)
{
    for (Argument *argument : level.arguments) {
        if (argument->hasFlag(ArgumentFlag::Operation) && argument->name &&
            std::strcmp(argument->name, *current) == 0) {
            argument->occurrences.emplace_back(index, level.parentPath, level.parent);
            ++index;
            lastArgumentWord = current;
            ++current;
            denotation = nullptr;
            return argument;
        }
    }
    return nullptr;
}

// The first positional argument of this level that the word can make present; it leaves the word to
// be read again below it.
Argument *ArgumentCursor::takePositional(Level &level)
{
    const bool exclusive = !level.parent && parser->hasExclusiveTopLevelArgument();
    for (Argument *argument : level.arguments) {
        // Being present rules an argument out, so the same word cannot pick it twice and
        // positional arguments fill in list order.
        if (argument->hasFlag(ArgumentFlag::Positional) && !argument->isPresent() &&
            !argument->potentialConflictingSibling() && !(exclusive && argument->isTopLevel)) {
            argument->occurrences.emplace_back(index, level.parentPath, level.parent);
            return argument;
        }
    }
    return nullptr;
}

std::optional<bool> ArgumentCursor::readUnknownWord(Level &level)
{
    if (level.parent) {
        return handBack();
    }
    if (completing) {
        advance();
        return std::nullopt;
    }
    switch (parser->unknownArgumentHandling) {
    case UnknownArgumentHandling::Ignore:
        advance();
        break;
    case UnknownArgumentHandling::Warn:
        std::cerr << ConsolePhrase::Warning << "The specified argument \"" << *current
                  << "\" is unknown and will be ignored." << ConsolePhrase::EndFlush;
        advance();
        break;
    case UnknownArgumentHandling::Fail:
        // The position stays on the unknown word, which is neither consumed nor recorded.
        return false;
    }
    return std::nullopt;
}

} // namespace Basalt
