/*
 * Pins down the bytes of category and account records and checks how the reader treats good,
 * damaged and oversized input. Helpers turn an entry into a string and a string into a tree, and
 * categoryHeader builds parent records to which the tests append the children. A plain record is a
 * kind-and-version byte, a length-prefixed label, a big-endian count and then the children or
 * fields in order; version one adds an extended block. Failures differ by cause: ParsingException
 * for values that are not accepted, ConversionException for a malformed length,
 * std::ios_base::failure for input that ends early.
 */
#include "storefile/parsingexception.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include "support/conversionexception.h"

#include "testing/bytes.h"

#include <gtest/gtest.h>

#include <ios>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Testing::bytes;

std::string serialized(const Io::Entry &entry)
{
    std::ostringstream stream;
    entry.serialize(stream);
    return stream.str();
}

// Reads one record with a stream that throws on failure. The returned pointer owns the whole tree,
// so references taken into it last only as long as the caller keeps it.
std::unique_ptr<Io::Entry> deserialized(const std::string &record)
{
    std::istringstream stream(record);
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    return Io::Entry::deserialize(stream);
}

// A category record holding `children` as its child count, without the children themselves.
std::string categoryHeader(const std::string &label, std::uint32_t children)
{
    // The label length goes into one byte, with the top bit as its marker: "root" gives 0x84. A
    // label of 128 bytes would give 0x80, the length of an empty one. The count keeps its low 16
    // bits, so it can be at most 65535.
    return bytes({0x00, static_cast<unsigned char>(0x80 | label.size())}) + label +
           bytes({0, 0, static_cast<unsigned char>(children >> 8), static_cast<unsigned char>(children & 0xFF)});
}

// 0x80 is an account of version 0, 0x84 the length of "Mail", and the next four bytes the field
// count 1. The field follows: version 0, "user" with length 4, "bob" with length 3, and type 0 for
// a normal field.
const auto mailRecord = bytes({0x80, 0x84, 'M', 'a', 'i', 'l',  0x00, 0x00, 0x00, 0x01, 0x00,
                               0x84, 'u',  's', 'e', 'r', 0x83, 'b',  'o',  'b',  0x00});

TEST(EntryRecordTest, AccountWithOneFieldIsTheWorkedRecord)
{
    Io::AccountEntry mail("Mail");
    mail.fields().emplace_back(&mail, "user", "bob");
    EXPECT_EQ(serialized(mail), mailRecord);

    const auto read = deserialized(mailRecord);
    // asAccount gives null for an entry of the other kind, so this must stop the test before the
    // result is dereferenced.
    ASSERT_NE(Io::asAccount(read.get()), nullptr);
    const auto &account = *Io::asAccount(read.get());
    EXPECT_EQ(account.label(), "Mail");
    EXPECT_EQ(account.parent(), nullptr);
    ASSERT_EQ(account.fields().size(), 1u);
    EXPECT_EQ(account.fields()[0].name(), "user");
    EXPECT_EQ(account.fields()[0].value(), "bob");
    // The reader must tie the field to the account that is returned, not to a temporary it was
    // read into.
    EXPECT_EQ(account.fields()[0].tiedAccount(), &account);
}

TEST(EntryRecordTest, EmptyExpandedCategoryIsVersionZero)
{
    // A new category is expanded and has no extended data, so nothing calls for the version-one
    // block.
    EXPECT_EQ(serialized(Io::NodeEntry("accounts")),
              bytes({0x00, 0x88, 'a', 'c', 'c', 'o', 'u', 'n', 't', 's', 0x00, 0x00, 0x00, 0x00}));
}

struct CategoryCase
{
    const char *name;
    bool expanded;
    std::string extendedData;
    std::string record;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter; without it a failure would print the raw bytes of the struct.
void PrintTo(const CategoryCase &test, std::ostream *out)
{
    *out << test.name;
}

class CategoryRecordTest : public ::testing::TestWithParam<CategoryCase>
{};

// Checks both directions against the same literal bytes, so a mistake made alike in writer and
// reader cannot cancel itself out.
TEST_P(CategoryRecordTest, WritesTheRecordAndReadsItBack)
{
    const auto &test = GetParam();
    Io::NodeEntry category("c");
    category.setExpandedByDefault(test.expanded);
    category.setExtendedData(test.extendedData);
    EXPECT_EQ(serialized(category), test.record);

    const auto read = deserialized(test.record);
    ASSERT_NE(Io::asNode(read.get()), nullptr);
    const auto &node = *Io::asNode(read.get());
    EXPECT_EQ(node.label(), "c");
    EXPECT_EQ(node.isExpandedByDefault(), test.expanded);
    EXPECT_EQ(node.extendedData(), test.extendedData);
}

// The version-one block stands between label and child count: a two-byte length, a flag byte (0x80
// expanded, 0x00 collapsed) and the data. The length includes the flag byte, so "xy" gives 1 + 2 =
// 3 and a collapsed category without data gives 1. An expanded category without data stays at
// version 0.
INSTANTIATE_TEST_SUITE_P(
    Categories, CategoryRecordTest,
    ::testing::Values(CategoryCase{"ExpandedPlain", true, "", bytes({0x00, 0x81, 'c', 0, 0, 0, 0})},
                      CategoryCase{"Collapsed", false, "", bytes({0x01, 0x81, 'c', 0x00, 0x01, 0x00, 0, 0, 0, 0})},
                      CategoryCase{"ExpandedWithExtendedData", true, "xy",
                                   bytes({0x01, 0x81, 'c', 0x00, 0x03, 0x80, 'x', 'y', 0, 0, 0, 0})},
                      CategoryCase{"CollapsedWithExtendedData", false, "xy",
                                   bytes({0x01, 0x81, 'c', 0x00, 0x03, 0x00, 'x', 'y', 0, 0, 0, 0})}),
    [](const auto &info) { return info.param.name; });

TEST(EntryRecordTest, VersionOneWithoutExtendedBlockStaysExpanded)
{
    // The block length is 0, so there is no flag byte to read and the reader has to fall back to
    // expanded. The writer does not produce this form: it gives such a category version 0.
    const auto read = deserialized(bytes({0x01, 0x81, 'c', 0x00, 0x00, 0, 0, 0, 0}));
    ASSERT_NE(Io::asNode(read.get()), nullptr);
    const auto &node = *Io::asNode(read.get());
    EXPECT_TRUE(node.isExpandedByDefault());
    EXPECT_EQ(node.extendedData(), "");
}

TEST(EntryRecordTest, TreeWithExtendedDataRoundTrips)
{
    Io::NodeEntry root("root");
    auto *category = new Io::NodeEntry("category", &root);
    category->setExpandedByDefault(false);
    auto *account = new Io::AccountEntry("account", category);
    // The explicit length keeps the NUL and the b; from the literal alone the string would end
    // after the a.
    account->setExtendedData(std::string("a\0b", 3));
    account->fields().emplace_back(account, "user", "bob");
    account->fields().emplace_back(account, "password", "secret");
    account->fields().back().setType(Io::FieldType::Password);
    account->fields().back().setExtendedData("field");
    // The constructor attaches the entry to root, which then owns it, so the result of new needs
    // no variable.
    new Io::AccountEntry("second", &root);

    const auto record = serialized(root);
    // Finds the account's first byte: 10 bytes for root's header, 14 for category's, and 3 for the
    // block of the collapsed category (two length bytes and the flag byte), which gives index 27.
    // root adds no block, being expanded and without extended data.
    EXPECT_EQ(
        static_cast<unsigned char>(record[categoryHeader("root", 0).size() + categoryHeader("category", 0).size() + 3]),
        0x81u); // the account's version byte: extended data follows
    const auto read = deserialized(record);
    // Writing the tree again must give the same bytes. The checks below then look at what the
    // bytes cannot show, such as parent links and indexes.
    EXPECT_EQ(serialized(*read), record);

    ASSERT_NE(Io::asNode(read.get()), nullptr);
    const auto &readRoot = *Io::asNode(read.get());
    ASSERT_EQ(readRoot.children().size(), 2u);
    ASSERT_NE(Io::asNode(readRoot.children()[0]), nullptr);
    const auto &readCategory = *Io::asNode(readRoot.children()[0]);
    EXPECT_FALSE(readCategory.isExpandedByDefault());
    EXPECT_EQ(readCategory.parent(), &readRoot);
    ASSERT_NE(Io::asAccount(readCategory.children()[0]), nullptr);
    const auto &readAccount = *Io::asAccount(readCategory.children()[0]);
    EXPECT_EQ(readAccount.extendedData(), std::string("a\0b", 3));
    ASSERT_EQ(readAccount.fields().size(), 2u);
    EXPECT_EQ(readAccount.fields()[1].type(), Io::FieldType::Password);
    EXPECT_EQ(readAccount.fields()[1].extendedData(), "field");
    EXPECT_EQ(readRoot.children()[1]->index(), 1);
}

struct BadRecordCase
{
    const char *name;
    // Matters because the stream constructors accept their own kind alone, while
    // Entry::deserialize takes both.
    Io::EntryType reader; // which stream constructor reads the record
    std::string record;
    const char *message;
};

void PrintTo(const BadRecordCase &test, std::ostream *out)
{
    *out << test.name;
}

class BadRecordTest : public ::testing::TestWithParam<BadRecordCase>
{};

TEST_P(BadRecordTest, FailsWithItsText)
{
    const auto &test = GetParam();
    // The exception mask is left empty: a rejected value must throw ParsingException whatever the
    // caller's mask is.
    std::istringstream stream(test.record);
    try {
        if (test.reader == Io::EntryType::Node) {
            Io::NodeEntry entry(stream);
        } else {
            Io::AccountEntry entry(stream);
        }
        // Reached when the record was accepted. An exception of another type is not caught here,
        // and GoogleTest reports it as a failure.
        FAIL() << "no exception";
    } catch (const Io::ParsingException &exception) {
        EXPECT_STREQ(exception.what(), test.message);
    }
}

// The top bit of the first byte tells the kind and the rest is the version: 0x82 is an account of
// version 2, 0xFF one of version 127. The nested cases show that an error in a field or child
// comes out of the outer constructor with its own text. In the last case the first child is read
// completely before 0x03, a category of version 3, is refused.
INSTANTIATE_TEST_SUITE_P(
    Records, BadRecordTest,
    ::testing::Values(
        BadRecordCase{"AccountWhereCategoryExpected", Io::EntryType::Node, mailRecord, "Node entry expected."},
        BadRecordCase{"CategoryWhereAccountExpected", Io::EntryType::Account, categoryHeader("c", 0),
                      "Account entry expected."},
        BadRecordCase{"CategoryVersionTwo", Io::EntryType::Node, bytes({0x02, 0x81, 'c', 0, 0, 0, 0}),
                      "Entry version not supported."},
        BadRecordCase{"AccountVersion82", Io::EntryType::Account, bytes({0x82, 0x81, 'a', 0, 0, 0, 0}),
                      "Entry version not supported."},
        BadRecordCase{"AccountVersionFF", Io::EntryType::Account, bytes({0xFF, 0x81, 'a', 0, 0, 0, 0}),
                      "Entry version not supported."},
        BadRecordCase{"FieldVersionTwoInsideAnAccount", Io::EntryType::Account,
                      bytes({0x80, 0x81, 'a', 0, 0, 0, 1, 0x02, 0x80, 0x80, 0x00}), "Field version is not supported."},
        BadRecordCase{"FieldTypeTwoInsideACategory", Io::EntryType::Node,
                      categoryHeader("c", 1) + bytes({0x80, 0x81, 'a', 0, 0, 0, 1, 0x00, 0x80, 0x80, 0x02}),
                      "Field type is not supported."},
        BadRecordCase{"BadChildAfterAGoodOne", Io::EntryType::Node,
                      categoryHeader("c", 2) + mailRecord + bytes({0x03, 0x80, 0, 0, 0, 0}),
                      "Entry version not supported."}),
    [](const auto &info) { return info.param.name; });

TEST(EntryRecordTest, ZeroLengthByteIsAConversionFailure)
{
    // The second byte is the label length. With no bit set it lacks the marker that tells how long
    // the length itself is, so it cannot be converted at all.
    EXPECT_THROW(deserialized(bytes({0x00, 0x00, 0, 0, 0, 0})), Basalt::ConversionException);
}

// Builds a chain of categories, one inside the other, and counts the outermost as level 1. For
// depth 3 the child counts are 1, 1 and 0. The last header always gets added, so depth 0 gives the
// same record as depth 1.
std::string nestedCategories(std::size_t depth)
{
    std::string record;
    for (std::size_t level = 1; level < depth; ++level) {
        record += categoryHeader("n", 1);
    }
    return record + categoryHeader("n", 0);
}

TEST(EntryRecordTest, ThousandNestedCategoriesAreRead)
{
    const auto read = deserialized(nestedCategories(Io::maximumEntryDepth));
    Io::EntryStatistics statistics;
    read->collectStatistics(statistics);
    // The count includes the outermost category, so the limit itself is still allowed; one level
    // more fails in the next test.
    EXPECT_EQ(statistics.nodeCount, Io::maximumEntryDepth);
}

TEST(EntryRecordTest, DeeperNestingFails)
{
    try {
        deserialized(nestedCategories(Io::maximumEntryDepth + 1));
        FAIL() << "no exception";
    } catch (const Io::ParsingException &exception) {
        EXPECT_STREQ(exception.what(), "Entry nesting exceeds maximum depth.");
    }
}

// The counts 3999999 and 16000000 are accepted and fail at the first missing record, while
// 4294967295 is refused as a number. The exception type matters: reserving memory for the claimed
// label length would end in an allocation error, not in a stream failure.
TEST(EntryRecordTest, HugeCountsWithoutTheirRecordsFailWithoutAllocating)
{
    // Counts within the limits of one read end with the missing records; beyond them, at the count.
    EXPECT_THROW(deserialized(bytes({0x00, 0x80, 0x00, 0x3D, 0x08, 0xFF})), std::ios_base::failure);
    EXPECT_THROW(deserialized(bytes({0x80, 0x80, 0x00, 0xF4, 0x24, 0x00})), std::ios_base::failure);
    for (const auto &[record, message] :
         {std::pair{bytes({0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}), "Entry count exceeds limit."},
          std::pair{bytes({0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}), "Field count exceeds limit."}}) {
        try {
            deserialized(record);
            ADD_FAILURE() << "no exception for " << message;
        } catch (const Io::ParsingException &exception) {
            EXPECT_STREQ(exception.what(), message);
        }
    }
    // A label length of 2^56 - 1 with three bytes behind it.
    EXPECT_THROW(deserialized(bytes({0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'})),
                 std::ios_base::failure);
}

struct SiblingLabelsCase
{
    const char *name;
    // In file order, which decides the result: an earlier sibling keeps its label and a later one
    // gets the suffix.
    std::vector<std::string> inFile;
};

void PrintTo(const SiblingLabelsCase &test, std::ostream *out)
{
    *out << test.name;
}

class SiblingLabelsTest : public ::testing::TestWithParam<SiblingLabelsCase>
{};

// More siblings than are compared one by one, with clashes before and after the reader switches to
// looking them up.
std::vector<std::string> manySiblingLabels()
{
    // "a 3" comes before any plain "a", so a number the reader might hand out is already taken.
    std::vector<std::string> labels{"b", "a 3", "b"};
    // Adds 17 plain "a" labels (i = 0, 3, up to 48) and 33 different "c" labels, such as "c 4".
    // Together with the three above that makes 53 before the last clashes are added.
    for (int i = 0; i != 50; ++i) {
        labels.push_back(i % 3 == 0 ? "a" : "c " + std::to_string(i));
    }
    for (const char *label : {"a 40", "a", "b", "b 2", "c 4", "c 4", "a 18", "a", "a 19 2", "a 19"}) {
        labels.push_back(label);
    }
    return labels;
}

// Labels of one length that end alike differ only further forward, beyond and within the few
// siblings compared one by one.
std::vector<std::string> labelsEndingAlike(int count)
{
    std::vector<std::string> labels;
    // i = 0 gives "A0-same-tail" and i = 27 gives "B1-same-tail". The lengths stay equal while i /
    // 26 has one digit, so up to a count of 260. The count must be at least 1, because front()
    // below needs an element.
    for (int i = 0; i != count; ++i) {
        labels.push_back(std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i / 26) + "-same-tail");
    }
    labels.push_back(labels.front());
    labels.push_back(labels.back());
    return labels;
}

// Reading gives the labels that appending the children one by one gives.
TEST_P(SiblingLabelsTest, RepeatedLabelsAreMadeUnique)
{
    const auto &inFile = GetParam().inFile;
    std::string record = categoryHeader("root", static_cast<std::uint32_t>(inFile.size()));
    Io::NodeEntry appended("root");
    for (const auto &label : inFile) {
        record += categoryHeader(label, 0);
        // Attaching through the constructor makes the label unique against the siblings already
        // there, so appended holds the expected result.
        new Io::NodeEntry(label, &appended);
    }
    const auto read = deserialized(record);
    // Comparing the serialized trees covers the labels, their order and their number in one step.
    EXPECT_EQ(serialized(*read), serialized(appended));
}

// "x", "x", "x 2" is the case where a label from the file meets one made up for an earlier
// sibling. "aXc" and "abXde" match "abc" and "abcde" in length, first and last letter, so they
// must not be taken for repeats.
INSTANTIATE_TEST_SUITE_P(Labels, SiblingLabelsTest,
                         ::testing::Values(SiblingLabelsCase{"TwoEqual", {"x", "x"}},
                                           SiblingLabelsCase{"SuffixAlreadyInTheFile", {"x", "x 2", "x"}},
                                           SiblingLabelsCase{"SuffixedLabelRepeated", {"x", "x", "x 2"}},
                                           SiblingLabelsCase{"ManyEqual", {"a", "a", "a", "a 3", "a", "a 2 2", "a 2"}},
                                           SiblingLabelsCase{"EmptyLabels", {"", "", " 2"}},
                                           SiblingLabelsCase{"ManySiblings", manySiblingLabels()},
                                           SiblingLabelsCase{"FewEndingAlike", labelsEndingAlike(5)},
                                           SiblingLabelsCase{"ManyEndingAlike", labelsEndingAlike(60)},
                                           SiblingLabelsCase{"ShortLabelsOfEveryLength",
                                                             {"a", "ab", "abc", "abcd", "abcde", "abcdefg", "abcdefgh",
                                                              "ab", "aXc", "abc", "abXde", "abcde", "a"}}),
                         [](const auto &info) { return info.param.name; });

// The cases above compare two ways of building a tree with each other; this one fixes the actual
// text of the suffix.
TEST(EntryRecordTest, TwoChildrenLabelledXLoadAsXAndX2)
{
    const auto read = deserialized(categoryHeader("root", 2) + categoryHeader("x", 0) + categoryHeader("x", 0));
    ASSERT_NE(Io::asNode(read.get()), nullptr);
    const auto &root = *Io::asNode(read.get());
    ASSERT_EQ(root.children().size(), 2u);
    EXPECT_EQ(root.children()[0]->label(), "x");
    EXPECT_EQ(root.children()[1]->label(), "x 2");
}

TEST(EntryRecordTest, StreamConstructorsLeaveTheCallersExceptionMaskAlone)
{
    std::istringstream stream(mailRecord);
    Io::AccountEntry account(stream);
    // goodbit is the mask of a new stream. Any mask the constructor sets for its own reading must
    // be put back before it returns.
    EXPECT_EQ(stream.exceptions(), std::ios_base::goodbit);
}

// Every cut of a record is a failure; the sanitised build checks that nothing read so far leaks.
TEST(EntryRecordTest, RecordCutAtEveryByteFails)
{
    Io::NodeEntry root("root");
    root.setExtendedData("ext");
    auto *category = new Io::NodeEntry("category", &root);
    category->setExpandedByDefault(false);
    auto *account = new Io::AccountEntry("account", category);
    account->setExtendedData("data");
    account->fields().emplace_back(account, "user", "bob");
    account->fields().back().setExtendedData("f");
    new Io::AccountEntry("empty", &root);

    for (const auto &record : {serialized(root), mailRecord}) {
        // Starts with an empty stream and stops one byte short of the full record, which must load
        // and is checked after the loop.
        for (std::size_t length = 0; length < record.size(); ++length) {
            // Without a mask the stream just sets its state bits on a short read, so the reader
            // itself has to turn that into std::ios_base::failure.
            for (const bool throwingStream : {true, false}) {
                std::istringstream stream(record.substr(0, length));
                if (throwingStream) {
                    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
                }
                EXPECT_THROW(Io::Entry::deserialize(stream), std::ios_base::failure)
                    << "cut after " << length << " of " << record.size() << " bytes, throwing stream "
                    << throwingStream;
            }
        }
        EXPECT_NO_THROW(deserialized(record));
    }
}

} // namespace
