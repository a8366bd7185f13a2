/*
 * Turns a word the parser did not know into a "Did you mean" line. The arguments and values that
 * could stand at that position come from the completion code, each is measured against the typed
 * word by edit distance, and a small multiset ordered by distance holds the nearest ones while the
 * rest drop out. Candidates point into the strings of the arguments and copy nothing, so they must
 * not outlive them. No distance counts as too great: as soon as there is a candidate, something is
 * suggested.
 */
#include "support/suggestions.h"

#include "support/argument.h"
#include "support/argumentcursor.h"
#include "support/argumentparser.h"
#include "support/bashcompletion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace Basalt {

namespace {

constexpr std::size_t longestComparedWord = 16;
constexpr std::size_t suggestionLimit = 2;
constexpr std::size_t stackTableCells = 128;

} // namespace

std::uint64_t damerauLevenshteinDistance(const char *first, std::size_t firstLength, const char *second,
                                         std::size_t secondLength)
{
    // Two extra rows and columns: one for the empty prefix, one for a border of large values. The
    // distance between the first i and the first j bytes is therefore at cell(i + 1, j + 1).
    const std::size_t columns = secondLength + 2;
    const std::size_t cells = (firstLength + 2) * columns;
    // Short words (the usual case) need no allocation.
    std::array<std::uint64_t, stackTableCells> stackTable;
    std::vector<std::uint64_t> heapTable;
    std::uint64_t *table = stackTable.data();
    if (cells > stackTableCells) {
        heapTable.resize(cells);
        table = heapTable.data();
    }
    const auto cell = [table, columns](std::size_t row, std::size_t column) -> std::uint64_t & {
        return table[row * columns + column];
    };

    // No real distance exceeds the longer length, so a transposition that starts from the border
    // costs more than this sum and cannot win the minimum.
    const std::uint64_t infinity = firstLength + secondLength;
    cell(0, 0) = infinity;
    for (std::size_t i = 0; i <= firstLength; ++i) {
        cell(i + 1, 0) = infinity;
        cell(i + 1, 1) = i;
    }
    for (std::size_t j = 0; j <= secondLength; ++j) {
        cell(0, j + 1) = infinity;
        cell(1, j + 1) = j;
    }

    std::array<std::size_t, 256> lastRowOfByte{};
    for (std::size_t i = 1; i <= firstLength; ++i) {
        std::size_t lastMatchingColumn = 0;
        const auto a = static_cast<unsigned char>(first[i - 1]);
        for (std::size_t j = 1; j <= secondLength; ++j) {
            const auto b = static_cast<unsigned char>(second[j - 1]);
            // Row k and column l mark the latest earlier pair of equal bytes crosswise. For "ab"
            // and "ba" at i = 2, j = 2 both are 1, so the swap costs cell(1, 1) + 0 + 1 + 0 = 1,
            // where two substitutions would cost 2.
            const std::size_t k = lastRowOfByte[b];
            // Read before the match below updates it, which keeps l below j; otherwise j - l - 1
            // would wrap around.
            const std::size_t l = lastMatchingColumn;
            std::uint64_t cost = 1;
            if (a == b) {
                cost = 0;
                lastMatchingColumn = j;
            }
            cell(i + 1, j + 1) = std::min({cell(i, j) + cost, cell(i + 1, j) + 1, cell(i, j + 1) + 1,
                                           cell(k, l) + (i - k - 1) + 1 + (j - l - 1)});
        }
        // Stored after the row is done, so that k stays below i for the same reason.
        lastRowOfByte[a] = i;
    }
    return cell(firstLength + 1, secondLength + 1);
}

SuggestionCandidate::SuggestionCandidate(const char *text, std::size_t length, const char *typed,
                                         std::size_t typedLength)
    : text(text)
    , length(length)
    , distance(damerauLevenshteinDistance(typed, typedLength, text, length))
{}

SuggestionCandidate::SuggestionCandidate(const char *text, const char *typed, std::size_t typedLength)
    : SuggestionCandidate(text, std::strlen(text), typed, typedLength)
{}

void SuggestionCandidate::addTo(std::multiset<SuggestionCandidate> &candidates, std::size_t limit) const
{
    // In a full set a tie loses to what is already there. With distances 1 and 3 kept and a limit
    // of 2, another 3 is dropped, while a 2 goes in and pushes the 3 out.
    if (candidates.size() >= limit && !(distance < std::prev(candidates.end())->distance)) {
        return;
    }
    candidates.insert(*this);
    if (candidates.size() > limit) {
        candidates.erase(std::prev(candidates.end()));
    }
}

std::string ArgumentParser::findSuggestions(std::uint64_t wordCount, const char *const *firstWord,
                                            std::uint64_t lastIndex, const ArgumentCursor &cursor) const
{
    const CompletionContext context = collectCompletionCandidates(wordCount, firstWord, lastIndex, cursor);

    const char *typed = *cursor.current;
    std::size_t typedLength = std::strlen(typed);
    // Measured with the dashes still on, so "--" takes two of the 16 bytes.
    if (typedLength > longestComparedWord) {
        return {};
    }
    if (typedLength > 1 && typed[0] == '-' && typed[1] == '-') {
        typed += 2;
        typedLength -= 2;
    }

    std::multiset<SuggestionCandidate> kept;
    for (const Argument *argument : context.relevantArguments) {
        if (!argument->name) {
            continue;
        }
        SuggestionCandidate candidate(argument->name, typed, typedLength);
        // Operations are suggested as bare words, other arguments with "--" in front.
        candidate.hasDashes = !argument->hasFlag(ArgumentFlag::Operation);
        candidate.addTo(kept, suggestionLimit);
    }
    for (const Argument *argument : context.valueArguments) {
        if (!argument->completionValues) {
            continue;
        }
        // The values are one string separated by blanks. A word inside it has no terminator of its
        // own, hence the explicit length.
        for (const char *word = argument->completionValues;;) {
            const char *const blank = std::strchr(word, ' ');
            const std::size_t length = blank ? static_cast<std::size_t>(blank - word) : std::strlen(word);
            SuggestionCandidate(word, length, typed, typedLength).addTo(kept, suggestionLimit);
            if (!blank) {
                break;
            }
            word = blank + 1;
        }
    }

    if (kept.empty()) {
        return {};
    }
    std::string suggestion = "\nDid you mean ";
    std::size_t position = 0;
    for (const SuggestionCandidate &candidate : kept) {
        if (position > 0) {
            suggestion += position + 1 == kept.size() ? " or " : ", ";
        }
        if (candidate.hasDashes) {
            suggestion += "--";
        }
        suggestion.append(candidate.text, candidate.length);
        ++position;
    }
    suggestion += '?';
    return suggestion;
}

} // namespace Basalt
