/*
 * Checks a reader that splits a tree's records among threads against the stream constructor that
 * reads them in one pass. Small helpers build the records byte by byte in a string, both readers
 * get the same string, and the resulting trees are compared by serialising them again. The shared
 * reader may refuse records by returning null, but a tree it does return has to equal the one-pass
 * tree. Each shared read gets a payload copy of its own, because that reader zeroes bytes it has
 * finished with.
 */
#include "storefile/tests/storefixtures.h"

#include "storefile/accountentry.h"
#include "storefile/memorystreams.h"
#include "storefile/nodeentry.h"
#include "storefile/plainbuffer.h"
#include "storefile/recordlayout.h"
#include "storefile/treereader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Records written by hand, so that siblings can share a label as they may in a file.
std::string text(std::string_view bytes)
{
    // One length byte with the top bit set: "bob" becomes 0x83 and three characters, and an empty
    // text is the single byte 0x80. A text of 5000 bytes (0x1388) takes the longer form below,
    // 0x53 0x88.
    if (bytes.size() < 0x80) {
        return static_cast<char>(0x80 | bytes.size()) + std::string(bytes);
    }
    // The two-byte length, below 2^14.
    return std::string{static_cast<char>(0x40 | bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} +
           std::string(bytes);
}

std::string count(std::uint32_t value)
{
    // Most significant byte first: 4000 is 00 00 0F A0.
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string category(std::string_view label, std::initializer_list<std::string> children)
{
    // The leading zero byte marks a category. It is built with a length because a "\0" literal
    // would convert to an empty string. The count covers direct children only, not what lies below
    // them.
    std::string record = std::string(1, '\0') + text(label) + count(static_cast<std::uint32_t>(children.size()));
    for (const auto &child : children) {
        record += child;
    }
    return record;
}

std::string account(std::string_view label, std::string_view value = "secret")
{
    // The byte 0x80 marks an account, and two fields follow. Each field is a zero byte, name,
    // value and one closing byte, so the two zeros in a row are the end of "user" and the start of
    // "password".
    return "\x80" + text(label) + count(2) + '\0' + text("user") + text("bob") + '\0' + '\0' + text("password") +
           text(value) + '\1';
}

// The plain payload as the loader has it: the encrypted extended header (here empty) before the root.
constexpr std::size_t rootOffset = 2;

Io::PlainBuffer payloadOf(const std::string &records)
{
    Io::PlainBuffer plain(rootOffset + records.size());
    std::memcpy(plain.data() + rootOffset, records.data(), records.size());
    return plain;
}

// The tree the stream constructor reads from the records, serialised again, or the empty string when
// it fails.
std::string readInOnePass(const std::string &records)
{
    Io::MemoryInputBuffer buffer(records.data(), records.size());
    std::istream stream(&buffer);
    // An empty result can stand for failure because even a root without children serialises to
    // some bytes.
    try {
        return StoreFixtures::serialized(Io::NodeEntry(stream));
    } catch (const std::exception &) {
        return {};
    }
}

// Null when the reader refused the records.
std::unique_ptr<Io::NodeEntry> readShared(const std::string &records, const Io::TreeReader::Options &options)
{
    auto plain = payloadOf(records);
    return Io::TreeReader::read(plain, rootOffset, options);
}

Io::TreeReader::Options smallSpans(std::size_t threads = 3, std::size_t maximumSpan = 200)
{
    // Spans this short make even the small trees of these tests worth dividing.
    return {threads, maximumSpan, 1};
}

std::string sampleStore()
{
    Io::NodeEntry root("accounts");
    StoreFixtures::fillSampleTree(root);
    for (int group = 0; group != 5; ++group) {
        auto *node = new Io::NodeEntry("group " + std::to_string(group), &root);
        node->setExpandedByDefault(group % 2 == 0);
        for (int member = 0; member != 6; ++member) {
            // Members 2 and 5 become categories, so every group mixes accounts with subtrees and
            // the reader has to carry on with accounts after a subtree.
            if (member % 3 == 2) {
                auto *sub = new Io::NodeEntry("sub", node);
                new Io::AccountEntry("inner", sub);
                continue;
            }
            auto *entry = new Io::AccountEntry("member", node);
            entry->fields().emplace_back(entry, "user", "someone" + std::to_string(member) + "@example.com");
            entry->fields().emplace_back(entry, "password", "p" + std::to_string(group * member));
            entry->fields().back().setType(Io::FieldType::Password);
            if (member == 4) {
                entry->setExtendedData("kept");
                entry->fields().back().setExtendedData("kept too");
            }
        }
        new Io::AccountEntry("between", &root);
    }
    return StoreFixtures::serialized(root);
}

std::string equalLabels()
{
    // The label "a 2" is what a second "a" would be called if siblings were made unique by adding
    // a number, so a reader that settles equal labels in another order would give a different
    // tree.
    const auto members = category("x", {account("a"), account("a"), account("a 2"), category("a", {}), account("a")});
    return category("root", {members, account("x"), members, category("x 2", {account("b")}), members, account("x"),
                             category("x", {members, members, account("x")})});
}

std::string deepChain(int depth)
{
    // The account "last" ends up below depth + 1 categories: each "level" and "bottom". The
    // account "b" after each inner category makes the reader return to every level on the way out.
    std::string records = category("bottom", {account("last")});
    for (int level = 0; level != depth; ++level) {
        const std::string inner = records;
        records = category("level", {account("a" + std::to_string(level)), inner, account("b")});
    }
    return records;
}

struct Shape
{
    const char *name;
    std::string records;
};

class TreeReaderShapes : public testing::TestWithParam<Shape>
{};

TEST_P(TreeReaderShapes, ReadsTheTreeTheStreamConstructorReads)
{
    const auto &records = GetParam().records;
    const auto expected = readInOnePass(records);
    // Without this, records that neither reader accepts could pass for agreement.
    ASSERT_FALSE(expected.empty());
    for (const auto &options : {smallSpans(2, 64), smallSpans(3, 200), smallSpans(8, 1000), smallSpans(4, 100000)}) {
        const auto tree = readShared(records, options);
        ASSERT_TRUE(tree) << options.threads << " threads, spans up to " << options.maximumSpan;
        // Compared as hex so that a mismatch in binary records can be read in the test output.
        EXPECT_EQ(StoreFixtures::toHex(StoreFixtures::serialized(*tree)), StoreFixtures::toHex(expected))
            << options.threads << " threads, spans up to " << options.maximumSpan;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, TreeReaderShapes,
    testing::Values(Shape{"EveryRecordForm", sampleStore()}, Shape{"EqualLabelsAmongSiblings", equalLabels()},
                    Shape{"DeepNesting", deepChain(300)},
                    Shape{"JustBelowTheNestingLimit", deepChain(static_cast<int>(Io::maximumEntryDepth) - 1)}),
    [](const testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

// Whatever the shared reader takes must read in one pass, to the same tree: records it cannot be sure
// of are left to the stream constructor and its exact failures.
TEST(TreeReader, TakesOnlyRecordsThatReadInOnePass)
{
    const auto records = sampleStore();
    int refused = 0;
    for (std::size_t position = 0; position != records.size(); ++position) {
        // Where a value equals the byte already there, the records stay valid and both readers
        // have to agree on them.
        for (const int value : {0x00, 0x01, 0x02, 0x7F, 0x80, 0x81, 0x82, 0xFF}) {
            auto mutated = records;
            mutated[position] = static_cast<char>(value);
            const auto expected = readInOnePass(mutated);
            const auto tree = readShared(mutated, smallSpans(2));
            if (!tree) {
                ++refused;
                continue;
            }
            ASSERT_FALSE(expected.empty()) << "byte " << position << " set to " << value;
            ASSERT_EQ(StoreFixtures::serialized(*tree), expected) << "byte " << position << " set to " << value;
        }
        // Each proper prefix is refused, starting with the empty one at position 0.
        ASSERT_FALSE(readShared(records.substr(0, position), smallSpans(2))) << "cut at " << position;
    }
    // Shows that the changed bytes did reach the refusing paths.
    EXPECT_GT(refused, 0);
}

TEST(TreeReader, RefusesWhatTheLimitsRefuse)
{
    // Writes only the head of a category, so the declared count can differ from the children that
    // follow.
    const auto root = [](std::uint32_t children) { return std::string(1, '\0') + text("r") + count(children); };
    const auto group = category("g", {account("a"), account("b")});

    // Nesting one level beyond the limit.
    const auto tooDeep = deepChain(static_cast<int>(Io::maximumEntryDepth));
    EXPECT_TRUE(readInOnePass(tooDeep).empty());
    EXPECT_FALSE(readShared(tooDeep, smallSpans()));
    // More entries declared than one load accepts, with a few of them there.
    EXPECT_FALSE(readShared(root(Io::RecordLayout::maximumEntries) + group + group, smallSpans()));
    // More fields declared than one load accepts.
    const auto manyFields = "\x80" + text("a") + count(Io::RecordLayout::maximumFields + 1);
    EXPECT_FALSE(readShared(category("r", {group, manyFields}), smallSpans()));
    // A string too long for a record to take straight from memory is left to the stream constructor.
    const auto longValue = category("r", {group, category("g", {account("a", std::string(5000, 'v'))}), group});
    // The value is valid for the stream constructor, so the refusal below means "read it in one
    // pass", not "broken records".
    EXPECT_FALSE(readInOnePass(longValue).empty());
    EXPECT_FALSE(readShared(longValue, smallSpans()));
}

TEST(TreeReader, LeavesSmallTreesAndTreesWithoutSubtreesToOnePass)
{
    const auto records = sampleStore();
    // With a single thread there is nobody to share the work with, so the reader declines.
    EXPECT_FALSE(readShared(records, {1, 200, 1}));
    EXPECT_EQ(Io::TreeReader::optionsFor(records.size()).threads, 1u);
    // A category holding only accounts has no subtrees to share out.
    EXPECT_FALSE(readShared(category("r", {account("a"), account("b"), account("c")}), smallSpans()));
}

TEST(TreeReader, WipesTheBytesBehindTheSubtreesItHasRead)
{
    std::string records = std::string(1, '\0') + text("root") + count(4000);
    for (int group = 0; group != 4000; ++group) {
        // A group takes 173 bytes: 7 for its head, 130 for the first account and 36 for the
        // second. All 4000 make about 692,000 bytes, so the 64 KiB checked below are roughly the
        // first tenth.
        records += category("g", {account("a", std::string(100, 's')), account("b")});
    }
    auto plain = payloadOf(records);
    const auto tree = Io::TreeReader::read(plain, rootOffset, smallSpans(4, 4096));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->children().size(), 4000u);
    const std::string_view front(plain.data(), 64 * 1024);
    EXPECT_TRUE(std::all_of(front.begin(), front.end(), [](char byte) { return byte == 0; }));
}

} // namespace
