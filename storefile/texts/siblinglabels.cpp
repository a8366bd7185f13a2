/*
 * Tells whether a label is taken among the siblings and, if it is, tries numbered suffixes until
 * one is free. Up to 32 siblings are checked through cached fingerprints, more through an
 * open-addressed hash table. Each cache catches up with the vector at the start of a lookup and
 * does not revisit entries, so one object must serve one list that only grows and whose labels
 * stay as they are.
 */
#include "storefile/texts/siblinglabels.h"

#include "storefile/texts/keyedhash.h"
#include "storefile/tree/entry.h"

#include <algorithm>
#include <cstring>

namespace Io {

namespace {

// Numbered labels of one length differ mostly in their last byte: it goes first.
bool sameLabel(std::string_view label, std::string_view candidate)
{
    return label.size() == candidate.size() && (label.empty() || label.back() == candidate.back()) &&
           label == candidate;
}

} // namespace

bool SiblingLabels::isTaken(std::string_view candidate, const std::vector<Entry *> &siblings)
{
    return siblings.size() <= comparedSiblings ? isTakenInFew(candidate, siblings) : isTakenInMany(candidate, siblings);
}

bool SiblingLabels::isTakenInFew(std::string_view candidate, const std::vector<Entry *> &siblings)
{
    // Must run before the comparison, since the array starts uninitialised. The limit of 32 in
    // isTaken keeps the index inside it.
    for (; m_fingerprinted < siblings.size(); ++m_fingerprinted) {
        m_fingerprints[m_fingerprinted] = fingerprintOf(siblings[m_fingerprinted]->label());
    }
    const auto fingerprint = fingerprintOf(candidate);
    for (std::size_t sibling = 0; sibling != siblings.size(); ++sibling) {
        // Equal fingerprints do not prove equal labels, so the bytes decide.
        if (m_fingerprints[sibling] == fingerprint && sameLabel(siblings[sibling]->label(), candidate)) {
            return true;
        }
    }
    return false;
}

bool SiblingLabels::isTakenInMany(std::string_view candidate, const std::vector<Entry *> &siblings)
{
    index(siblings);
    const auto hash = hashOf(candidate);
    const auto mask = m_slots.size() - 1;
    // The mask wraps the position: in 128 slots, 127 is followed by 0.
    for (auto position = hash & mask;; position = (position + 1) & mask) {
        ++m_probes;
        const auto &slot = m_slots[position];
        if (slot.sibling == 0) {
            return false;
        }
        if (slot.hash == hash && sameLabel(siblings[slot.sibling - 1]->label(), candidate)) {
            return true;
        }
    }
}

std::string SiblingLabels::renumbered(std::string_view label, const std::vector<Entry *> &siblings)
{
    // Labels are only ever added while reading, so a suffix once found taken stays taken.
    const std::string base(label);
    // Held by reference, so the next clash on this base resumes where this one ended. With "Mail"
    // and "Mail 2" present, another "Mail" tries 2, gets "Mail 3" and leaves 4 here.
    auto &number = m_nextNumber.try_emplace(base, 2).first->second;
    // The lookup walked one bucket.
    m_probes += m_nextNumber.bucket_size(m_nextNumber.bucket(base));
    auto candidate = base + ' ' + std::to_string(number);
    while (isTaken(candidate, siblings)) {
        candidate = base + ' ' + std::to_string(++number);
    }
    ++number;
    return candidate;
}

void SiblingLabels::index(const std::vector<Entry *> &siblings)
{
    for (; m_indexed < siblings.size(); ++m_indexed) {
        // At most half full, so that probes stay short and always end at an empty slot.
        if ((m_indexed + 1) * 2 > m_slots.size()) {
            grow();
        }
        insert(static_cast<std::uint32_t>(m_indexed + 1), hashOf(siblings[m_indexed]->label()));
    }
}

void SiblingLabels::insert(std::uint32_t sibling, std::uint32_t hash)
{
    const auto mask = m_slots.size() - 1;
    auto position = hash & mask;
    ++m_probes;
    while (m_slots[position].sibling != 0) {
        position = (position + 1) & mask;
        ++m_probes;
    }
    m_slots[position] = {sibling, hash};
}

void SiblingLabels::grow()
{
    auto old = std::move(m_slots);
    // The first table has 128 slots; the 65th sibling would need 130, so it doubles to 256. The
    // masks rely on these powers of two.
    m_slots.assign(std::max<std::size_t>(old.size() * 2, comparedSiblings * 4), Slot{});
    for (const auto &slot : old) {
        if (slot.sibling != 0) {
            // Reusing the stored hash means that growing reads no labels.
            insert(slot.sibling, slot.hash);
        }
    }
}

std::uint32_t SiblingLabels::hashOf(std::string_view text)
{
    return static_cast<std::uint32_t>(keyedHash(text));
}

std::uint64_t SiblingLabels::fingerprintOf(std::string_view text)
{
    const char *const bytes = text.data();
    const auto size = text.size();
    std::uint64_t tail = 0;
    if (size >= 8) {
        std::memcpy(&tail, bytes + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t last = 0;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&last, bytes + size - 4, 4);
        // Below eight bytes the two words overlap: for size 5 they cover bytes 0 to 3 and 1 to 4,
        // missing none.
        tail = head | std::uint64_t(last) << 32;
    } else if (size != 0) {
        // Size 2 reads indices 0, 1 and 1; size 1 reads its byte three times.
        tail = std::uint64_t(static_cast<unsigned char>(bytes[0])) |
               std::uint64_t(static_cast<unsigned char>(bytes[size / 2])) << 8 |
               std::uint64_t(static_cast<unsigned char>(bytes[size - 1])) << 16;
    }
    return tail ^ size * 0x9E3779B97F4A7C15u;
}

} // namespace Io
