#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

namespace Basalt {

// The Damerau-Levenshtein distance (with adjacent transpositions) of two byte strings.
std::uint64_t damerauLevenshteinDistance(const char *first, std::size_t firstLength, const char *second,
                                         std::size_t secondLength);

// A name or pre-defined value that the user may have meant by a word the parser did not know.
struct SuggestionCandidate
{
    SuggestionCandidate(const char *text, std::size_t length, const char *typed, std::size_t typedLength);
    SuggestionCandidate(const char *text, const char *typed, std::size_t typedLength);

    // Candidates order by distance alone; among equals the set keeps the order of insertion.
    bool operator<(const SuggestionCandidate &other) const { return distance < other.distance; }
    // Keeps the limit nearest candidates.
    void addTo(std::multiset<SuggestionCandidate> &candidates, std::size_t limit) const;

    const char *text;
    std::uint64_t length;
    std::uint64_t distance;
    bool hasDashes = false;
};

} // namespace Basalt
