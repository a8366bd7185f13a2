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

// The slots the table looks at while `labels` are appended one after the other, as a category reads
// its children.
std::size_t probesFor(const std::vector<std::string> &labels)
{
    std::vector<std::unique_ptr<Io::AccountEntry>> entries;
    std::vector<Io::Entry *> siblings;
    Io::SiblingLabels table;
    for (const auto &label : labels) {
        EXPECT_FALSE(table.uniqueLabel(label, siblings)) << label;
        entries.push_back(std::make_unique<Io::AccountEntry>(label));
        siblings.push_back(entries.back().get());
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

} // namespace
