#include "support/argumentcursor.h"

#include "support/argument.h"
#include "support/argumentparser.h"
#include "support/consolephrase.h"

#include <cstring>
#include <iostream>

namespace Basalt {

namespace {

enum DenotationKind : std::uint8_t
{
    PlainWord = 0,
    AbbreviationGroup = 1,
    LongName = 2,
};

const char *afterDashes(const char *word)
{
    if (word[0] != '-') {
        return word;
    }
    return word[1] == '-' ? word + 2 : word + 1;
}

bool takesName(const Argument &argument, std::uint8_t kind, const char *denotation, std::size_t nameLength)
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

bool ArgumentCursor::read(std::vector<Argument *> &levelArguments)
{
    Argument *const parent = lastArgument;
    const std::vector<Argument *> parentPath =
        parent && parent->isPresent() ? parent->occurrences.back().path : std::vector<Argument *>();
    if (current == end) {
        return true;
    }
    Argument *lastHere = nullptr;
    const auto valuesOf = [&lastHere]() -> std::vector<const char *> & { return lastHere->occurrences.back().values; };

    while (current != end) {
        if (lastHere && lastHere->requiredValueCount != Argument::anyValueCount && wantsValue(lastHere)) {
            valuesOf().push_back(denotation ? denotation : *current);
            advance();
            continue;
        }

        bool letterMatched = false;
        if (denotation) {
            denotationKind = AbbreviationGroup;
        } else {
            denotation = *current;
            if (**current == '\0') {
                if (wantsValue(lastHere)) {
                    valuesOf().push_back(*current);
                }
                advance();
                continue;
            }
            if (**current != '-') {
                denotationKind = PlainWord;
            } else {
                denotationKind = (*current)[1] == '-' ? LongName : AbbreviationGroup;
                denotation = afterDashes(*current);
            }
        }

        if (denotationKind != PlainWord) {
            const std::uint8_t kind = denotationKind;
            const char *const equalsSign = std::strchr(denotation, '=');
            bool wordDone = false;
            for (;;) {
                const std::size_t nameLength = nameLengthOf(denotation);
                Argument *match = nullptr;
                if (nameLength) {
                    for (Argument *argument : levelArguments) {
                        if (takesName(*argument, kind, denotation, nameLength)) {
                            match = argument;
                            break;
                        }
                    }
                }
                if (!match) {
                    break;
                }
                match->occurrences.emplace_back(index, parentPath, parent);
                std::vector<const char *> &values = match->occurrences.back().values;
                bool valueTaken = false;
                if (kind == LongName && equalsSign) {
                    values.push_back(equalsSign + 1);
                    valueTaken = true;
                } else if (kind == AbbreviationGroup) {
                    letterMatched = true;
                    if (++denotation == equalsSign) {
                        values.push_back(equalsSign + 1);
                        valueTaken = true;
                    }
                }
                ++index;
                ++parser->argumentsRead;
                lastArgument = match;
                lastArgumentWord = current;
                if (kind == LongName || valueTaken || *denotation == '\0') {
                    denotation = nullptr;
                    ++current;
                    read(match->children);
                    lastHere = match;
                    wordDone = true;
                    break;
                }
                // Letters remain: the children of the letter just matched may take the next ones.
                const char *const *const word = current;
                read(match->children);
                lastHere = match;
                if (!denotation || current != word) {
                    denotation = nullptr;
                    wordDone = true;
                    break;
                }
                denotationKind = kind;
            }
            if (wordDone) {
                continue;
            }
            if (enclosingLevelTakes(parentPath, nameLengthOf(denotation))) {
                return handBack();
            }
        }

        if (wantsValue(lastHere)) {
            valuesOf().push_back(letterMatched ? denotation : *current);
            advance();
            continue;
        }

        Argument *taken = nullptr;
        for (Argument *argument : levelArguments) {
            if (argument->hasFlag(ArgumentFlag::Operation) && argument->name &&
                std::strcmp(argument->name, *current) == 0) {
                taken = argument;
                break;
            }
        }
        if (taken) {
            taken->occurrences.emplace_back(index, parentPath, parent);
            ++index;
            lastArgumentWord = current;
            ++current;
            denotation = nullptr;
        } else {
            if (completing && current + 1 == end) {
                if (parent) {
                    return handBack();
                }
                advance();
                continue;
            }
            bool exclusive = false;
            if (parent) {
                if (levelArguments.empty()) {
                    return handBack();
                }
            } else {
                exclusive = parser->hasExclusiveTopLevelArgument();
            }
            for (Argument *argument : levelArguments) {
                if (argument->hasFlag(ArgumentFlag::Positional) && !argument->isPresent() &&
                    !argument->potentialConflictingSibling() && !(exclusive && argument->isTopLevel)) {
                    taken = argument;
                    break;
                }
            }
            if (taken) {
                taken->occurrences.emplace_back(index, parentPath, parent);
            }
        }
        if (taken) {
            if (taken == lastHere) {
                return true;
            }
            ++parser->argumentsRead;
            lastArgument = taken;
            denotation = nullptr;
            read(taken->children);
            lastHere = taken;
            continue;
        }

        if (parent) {
            return handBack();
        }
        if (completing) {
            advance();
            continue;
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
            return false;
        }
    }
    return true;
}

} // namespace Basalt
