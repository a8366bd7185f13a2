#pragma once

#include "storefile/texts/keyedhash.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Io {

class Entry;

// Makes labels of siblings unique as they are read, with the same outcome as Entry::makeLabelUnique
// on each appended child, but without scanning all siblings for every candidate: a file with many
// equal labels must not cost quadratic time. The labels taken are exactly the siblings' labels, so
// nothing is copied: a few siblings are simply compared, a large category gets a table of their
// indices (entries never move, and their labels do not change while the tree is read). The table,
// and the next numbers kept for labels that clash, hash with a key drawn per process (keyedHash), so
// that no label set, not even one chosen by someone who knows this code, makes their chains long.
class SiblingLabels
{
public:
    // For `label`, about to be appended after `siblings`: the label with the suffix that makes it
    // unique, or nothing when it is unique as it is.
    std::optional<std::string> uniqueLabel(std::string_view label, const std::vector<Entry *> &siblings)
    {
        if (isTaken(label, siblings)) {
            return renumbered(label, siblings);
        }
        return std::nullopt;
    }

    // The slots of the table looked at so far, in lookups and inserts, and the entries of the buckets
    // that the next numbers of renumbered labels were looked up in: what the hashing costs.
    std::size_t probes() const { return m_probes; }

private:
    static constexpr std::size_t comparedSiblings = 32;

    // A slot of the open-addressed table: a sibling's index + 1 (0 is empty) and its label's hash.
    struct Slot
    {
        std::uint32_t sibling = 0;
        std::uint32_t hash = 0;
    };

    bool isTaken(std::string_view candidate, const std::vector<Entry *> &siblings);
    bool isTakenInFew(std::string_view candidate, const std::vector<Entry *> &siblings);
    bool isTakenInMany(std::string_view candidate, const std::vector<Entry *> &siblings);
    std::string renumbered(std::string_view label, const std::vector<Entry *> &siblings);
    void index(const std::vector<Entry *> &siblings);
    void insert(std::uint32_t sibling, std::uint32_t hash);
    void grow();
    static std::uint32_t hashOf(std::string_view text);
    // Its length and last eight bytes: labels that differ mostly differ there, and it is compared
    // without going to the label's bytes.
    static std::uint64_t fingerprintOf(std::string_view text);

    // The fingerprints of the first siblings, while there are only a few.
    std::array<std::uint64_t, comparedSiblings> m_fingerprints;
    std::size_t m_fingerprinted = 0;
    // Unlike a node-based set, the table costs no allocation per label: most categories of a large
    // store are indexed whole while it loads.
    std::vector<Slot> m_slots;
    std::size_t m_indexed = 0; // siblings whose labels are in m_slots
    std::size_t m_probes = 0;
    std::unordered_map<std::string, std::uint64_t, KeyedTextHash> m_nextNumber;
};

} // namespace Io
