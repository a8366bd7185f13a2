#include "storefile/accountentry.h"
#include "storefile/memorystreams.h"
#include "storefile/nodeentry.h"

#include <gtest/gtest.h>

#include <ios>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

namespace {

// What reading a record did: the tree it gave (serialised again) or the exception, the stream's
// state and how far into the bytes it got.
struct Outcome
{
    std::string tree;
    std::string exception;
    std::ios_base::iostate state = std::ios_base::goodbit;
    std::streamoff position = 0;
};

Outcome readFrom(std::istream &stream)
{
    Outcome outcome;
    try {
        const auto entry = Io::Entry::deserialize(stream);
        std::ostringstream tree;
        entry->serialize(tree);
        outcome.tree = tree.str();
    } catch (const std::exception &exception) {
        outcome.exception = std::string(typeid(exception).name()) + ": " + exception.what();
    }
    outcome.state = stream.rdstate();
    outcome.position = stream.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    return outcome;
}

// Labels that clash, extended data on every kind of record, plain records, and a value long enough
// to take the reader's path for long strings.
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

TEST(RecordReaderTest, APayloadInMemoryReadsAsAnyStreamDoesCutAnywhere)
{
    const auto record = sampleRecord();
    ASSERT_GT(record.size(), 5000u);
    for (std::size_t length = 0; length <= record.size(); ++length) {
        const auto bytes = record.substr(0, length);
        for (const bool throwingStream : {true, false}) {
            const auto exceptions =
                throwingStream ? std::ios_base::failbit | std::ios_base::badbit : std::ios_base::goodbit;
            std::istringstream stringStream(bytes);
            stringStream.exceptions(exceptions);
            Io::MemoryInputBuffer buffer(bytes.data(), bytes.size());
            std::istream memoryStream(&buffer);
            memoryStream.exceptions(exceptions);

            const auto expected = readFrom(stringStream);
            const auto actual = readFrom(memoryStream);
            SCOPED_TRACE("cut after " + std::to_string(length) + " bytes, throwing stream " +
                         std::to_string(throwingStream));
            EXPECT_EQ(actual.tree, expected.tree);
            EXPECT_EQ(actual.exception, expected.exception);
            EXPECT_EQ(actual.state, expected.state);
            EXPECT_EQ(actual.position, expected.position);
            if (length == record.size()) {
                EXPECT_FALSE(actual.tree.empty());
            } else {
                EXPECT_FALSE(actual.exception.empty());
            }
        }
    }
}

} // namespace
