#include "storefile/texts/keyedhash.h"
#include "storefile/texts/siblinglabels.h"
#include "storefile/tree/accountentry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(KeyedHash, SipHashGivesTheReferenceValues)
{
    // The reference key 00 01 .. 0f and messages 00 01 .. of SipHash-2-4's published test vectors.
    const std::array<std::uint64_t, 2> key{0x0706050403020100u, 0x0f0e0d0c0b0a0908u};
    std::string message;
    for (char byte = 0; byte != 15; ++byte) {
        message += byte;
    }
    EXPECT_EQ((Io::sipHash<2, 4>(key, {})), 0x726fdb47dd0e0e31u);
    EXPECT_EQ((Io::sipHash<2, 4>(key, message)), 0xa129ca6149be45e5u);
}

TEST(KeyedHash, DependsOnEveryByteAndTheLength)
{
    EXPECT_NE(Io::keyedHash("label"), Io::keyedHash("labem"));
    EXPECT_NE(Io::keyedHash(std::string_view("a\0", 2)), Io::keyedHash("a"));
    EXPECT_EQ(Io::keyedHash("label"), Io::keyedHash(std::string("label")));
}

// What the table looks at (see SiblingLabels::probes) while `labels` are appended one after the
// other, each `copies` times in a row, as a category reads its children: the first copy keeps its
// label, the others are renumbered.
std::size_t probesFor(const std::vector<std::string> &labels, int copies = 1)
{
    std::vector<std::unique_ptr<Io::AccountEntry>> entries;
    std::vector<Io::Entry *> siblings;
    Io::SiblingLabels table;
    for (const auto &label : labels) {
        for (int copy = 0; copy != copies; ++copy) {
            const auto unique = table.uniqueLabel(label, siblings);
            EXPECT_EQ(unique.has_value(), copy != 0) << label;
            entries.push_back(std::make_unique<Io::AccountEntry>(unique.value_or(label)));
            siblings.push_back(entries.back().get());
        }
    }
    return table.probes();
}

// Labels whose unkeyed standard hash shares its low bits: in a table indexed by that hash they all
// fall into one chain, and every label probes along all of those before it.
std::vector<std::string> labelsCollidingInTheStandardHash(std::size_t count, std::size_t lowBits)
{
    const std::size_t mask = (std::size_t(1) << lowBits) - 1;
    std::vector<std::string> labels;
    for (std::uint64_t candidate = 0; labels.size() != count; ++candidate) {
        auto label = "account " + std::to_string(candidate);
        if ((std::hash<std::string_view>{}(label)&mask) == 0) {
            labels.push_back(std::move(label));
        }
    }
    return labels;
}

TEST(SiblingLabels, LabelsChosenToCollideCostAsMuchAsAnyOthers)
{
    constexpr std::size_t count = 1000;
    // The table for this many siblings has 2,048 slots.
    const auto colliding = labelsCollidingInTheStandardHash(count, 11);
    std::vector<std::string> sequential;
    for (std::size_t index = 0; index != count; ++index) {
        sequential.push_back("account " + std::to_string(index));
    }
    const auto sequentialProbes = probesFor(sequential);
    const auto collidingProbes = probesFor(colliding);
    EXPECT_LT(sequentialProbes, 8 * count);
    EXPECT_LT(collidingProbes, 2 * sequentialProbes);
}

// Labels of 16 bytes that all have one and the same standard hash. libstdc++ hashes 8 bytes at a
// time with steps that can be undone, so for any first half the second half that leads to a chosen
// hash is computed: an unkeyed table of them is one chain, however many buckets it has.
std::vector<std::string> labelsWithOneStandardHash(std::size_t count)
{
    constexpr std::uint64_t multiplier = 0xc6a4a7935bd1e995u;
    constexpr std::uint64_t seed = 0xc70f6907u;
    constexpr std::uint64_t inverse = [] {
        std::uint64_t value = multiplier;
        for (int step = 0; step != 5; ++step) {
            value *= 2 - multiplier * value;
        }
        return value;
    }();
    static_assert(multiplier * inverse == 1);
    const auto shiftMix = [](std::uint64_t value) { return value ^ value >> 47; };
    const auto mixBlock = [&](std::uint64_t block) { return shiftMix(block * multiplier) * multiplier; };
    const auto unmixBlock = [&](std::uint64_t mixed) { return shiftMix(mixed * inverse) * inverse; };
    const auto bytesOf = [](std::uint64_t block) {
        std::string bytes;
        for (int index = 0; index != 8; ++index) {
            bytes += static_cast<char>(block >> (8 * index) & 0xFF);
        }
        return bytes;
    };
    const auto blockOf = [](std::string_view bytes) {
        std::uint64_t block = 0;
        for (int index = 7; index >= 0; --index) {
            block = block << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
        }
        return block;
    };
    const std::uint64_t start = seed ^ 16 * multiplier;
    constexpr std::uint64_t afterBothBlocks = 0x1234567890abcdefu;
    std::vector<std::string> labels;
    for (std::size_t index = 0; index != count; ++index) {
        // Eight digits, a different number for each label.
        const auto first = std::to_string(10'000'000 + index);
        const auto second = unmixBlock(afterBothBlocks ^ (start ^ mixBlock(blockOf(first))) * multiplier);
        labels.push_back(first + bytesOf(second));
    }
    return labels;
}

// Each label twice: the second one is renumbered, and the next number for its label is looked up.
TEST(SiblingLabels, ClashingLabelsChosenToCollideCostAsMuchAsAnyOthers)
{
    constexpr std::size_t count = 1000;
    const auto colliding = labelsWithOneStandardHash(count);
    for (const auto &label : colliding) {
        ASSERT_EQ(std::hash<std::string_view>{}(label), std::hash<std::string_view>{}(colliding.front()));
    }
    std::vector<std::string> sequential;
    for (std::size_t index = 0; index != count; ++index) {
        sequential.push_back("account " + std::to_string(index));
    }
    const auto sequentialProbes = probesFor(sequential, 2);
    const auto collidingProbes = probesFor(colliding, 2);
    EXPECT_LT(sequentialProbes, 16 * count);
    EXPECT_LT(collidingProbes, 2 * sequentialProbes);
}

} // namespace
