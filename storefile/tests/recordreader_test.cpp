#include "storefile/format/plainbuffer.h"
#include "storefile/format/recordreader.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ios>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

// What reading a record did: the tree it gave (serialised again) or the exception.
struct Outcome
{
    std::string tree;
    std::string exceptionType;
    std::string exceptionText;
};

template <typename Read>
Outcome outcomeOf(Read read)
{
    Outcome outcome;
    try {
        const auto entry = read();
        std::ostringstream tree;
        entry->serialize(tree);
        outcome.tree = tree.str();
    } catch (const std::ios_base::failure &exception) {
        // A stream with exceptions enabled throws a failure of its own kind.
        outcome.exceptionType = "stream failure";
        outcome.exceptionText = exception.what();
    } catch (const std::exception &exception) {
        outcome.exceptionType = typeid(exception).name();
        outcome.exceptionText = exception.what();
    }
    return outcome;
}

// Labels that clash, extended data on every kind of record, plain records, and a value long enough
// to take the reader's path for long texts.
std::string sampleRecord()
{
    Io::NodeEntry root("root");
    root.setExtendedData("ext");
    auto *category = new Io::NodeEntry("category", &root);
    category->setExpandedByDefault(false);
    auto *account = new Io::AccountEntry("account", category);
    account->setExtendedData("data");
    account->fields().emplace_back(account, "user", "bob");
    account->fields().back().setExtendedData("f");
    account->fields().emplace_back(account, "note", std::string(5000, 'n'));
    account->fields().emplace_back(account, "password", "secret");
    account->fields().back().setType(Io::FieldType::Password);
    new Io::AccountEntry("empty", &root);
    // Plain records throughout: what most of a store is.
    auto *plain = new Io::AccountEntry("account", category);
    plain->fields().emplace_back(plain, "url", "https://example.com");
    plain->fields().emplace_back(plain, "", "");
    std::ostringstream record;
    root.serialize(record);
    // The same label twice in the file, which reading makes unique.
    std::string bytes = record.str();
    const auto position = bytes.find("empty");
    bytes.replace(position, 5, "categ");
    bytes[position - 1] = static_cast<char>(0x80 | 8);
    bytes.insert(position + 5, "ory");
    return bytes;
}

// The record readers read memory; the constructors that take a stream read the stream's bytes there.
TEST(RecordReaderTest, AStreamReadsAsItsBytesInMemoryDoCutAnywhere)
{
    const auto record = sampleRecord();
    ASSERT_GT(record.size(), 5000u);
    for (std::size_t length = 0; length <= record.size(); ++length) {
        const auto bytes = record.substr(0, length);
        const auto expected = outcomeOf([&] { return Io::Entry::deserialize(std::string_view(bytes)); });
        for (const bool throwingStream : {true, false}) {
            std::istringstream stream(bytes);
            stream.exceptions(throwingStream ? std::ios_base::failbit | std::ios_base::badbit : std::ios_base::goodbit);
            const auto actual = outcomeOf([&] { return Io::Entry::deserialize(stream); });
            SCOPED_TRACE("cut after " + std::to_string(length) + " bytes, throwing stream " +
                         std::to_string(throwingStream));
            EXPECT_EQ(actual.tree, expected.tree);
            EXPECT_EQ(actual.exceptionType, expected.exceptionType);
            if (!throwingStream) {
                EXPECT_EQ(actual.exceptionText, expected.exceptionText);
            }
            // A cut record consumes everything, as any short read does.
            EXPECT_EQ(stream.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streamoff(length));
            if (length == record.size()) {
                EXPECT_FALSE(actual.tree.empty());
                EXPECT_TRUE(stream.good());
            } else {
                EXPECT_FALSE(actual.exceptionType.empty());
                EXPECT_EQ(stream.rdstate(), std::ios_base::eofbit | std::ios_base::failbit);
            }
        }
    }
}

TEST(RecordReaderTest, AStreamStandsBehindTheRecordRead)
{
    std::istringstream stream(sampleRecord() + "after");
    const auto entry = Io::Entry::deserialize(stream);
    ASSERT_TRUE(entry);
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "after");
}

// A text as long as the payload is copied in pieces, each piece's bytes wiped and handed back once
// copied: the payload and the tree are never resident in full at the same time.
TEST(RecordReaderTest, ALongTextHandsBackThePayloadAsItIsCopied)
{
    const std::string label(8 << 20, 'L');
    Io::NodeEntry root(label);
    std::ostringstream out;
    root.serialize(out);
    const auto record = out.str();
    Io::PlainBuffer plain(record.size());
    std::memcpy(plain.data(), record.data(), record.size());

    Io::RecordReader reader(plain, 0);
    const Io::NodeEntry read(reader);
    EXPECT_EQ(read.label(), label);
    // All but the last few pieces are zeros again.
    const std::string_view front(plain.data(), record.size() - (4 << 20));
    EXPECT_TRUE(std::all_of(front.begin(), front.end(), [](char byte) { return byte == 0; }));
}

} // namespace
