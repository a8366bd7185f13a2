/*
 * Checks single fields: their defaults, their bytes, how they are copied and which records are
 * refused. A field record is a version byte, a length-prefixed name and value, and a type byte;
 * version one adds extended data at the end. Fields are written to and read from string streams
 * directly, mostly without an account, since the tie to one is not part of the record.
 */
#include "storefile/parsingexception.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"

#include "testing/bytes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

using Testing::bytes;

std::string serialized(const Io::Field &field)
{
    std::ostringstream stream;
    field.serialize(stream);
    return stream.str();
}

TEST(FieldTest, NewFieldIsNormalAndTiedToItsAccount)
{
    Io::AccountEntry account("a");
    const Io::Field field(&account, "user", "bob");
    EXPECT_EQ(field.name(), "user");
    EXPECT_EQ(field.value(), "bob");
    EXPECT_EQ(field.type(), Io::FieldType::Normal);
    EXPECT_EQ(field.tiedAccount(), &account);
    EXPECT_EQ(field.extendedData(), "");

    const Io::Field copy = field;
    EXPECT_EQ(copy.tiedAccount(), &account);
}

TEST(FieldTest, EmptyNormalFieldIsFourBytes)
{
    // Version, two empty strings and the type: even an empty string takes its length byte 0x80.
    EXPECT_EQ(serialized(Io::Field(nullptr)), bytes({0x00, 0x80, 0x80, 0x00}));
}

TEST(FieldTest, PasswordFieldRecord)
{
    Io::Field field(nullptr, "pin", "123");
    field.setType(Io::FieldType::Password);
    // The type is just the last byte, 0x01; the value is written like that of a normal field.
    EXPECT_EQ(serialized(field), bytes({0x00, 0x83, 'p', 'i', 'n', 0x83, '1', '2', '3', 0x01}));
}

TEST(FieldTest, ExtendedDataIsKeptAsVersionOne)
{
    // After the type byte 0x01 come the two-byte length 3 and "xyz". Unlike in a category, the
    // length counts the data alone, as there is no flag byte.
    const auto record = bytes({0x01, 0x81, 'n', 0x81, 'v', 0x01, 0x00, 0x03, 'x', 'y', 'z'});
    Io::AccountEntry account;
    std::istringstream stream(record);
    const Io::Field field(&account, stream);
    EXPECT_EQ(field.name(), "n");
    EXPECT_EQ(field.value(), "v");
    EXPECT_EQ(field.type(), Io::FieldType::Password);
    EXPECT_EQ(field.extendedData(), "xyz");
    EXPECT_EQ(field.tiedAccount(), &account);
    EXPECT_EQ(serialized(field), record);
}

// Extended data is held apart from the field; copies and assignments must still own their own bytes.
TEST(FieldTest, CopiesOwnTheirExtendedData)
{
    Io::Field original(nullptr, "n", "v");
    original.setExtendedData("abc");
    Io::Field copy(original);
    // The mutable accessor returns a reference, so this changes the copy in place and would show
    // up in original if the bytes were shared.
    copy.extendedData() += "d";
    EXPECT_EQ(original.extendedData(), "abc");
    EXPECT_EQ(copy.extendedData(), "abcd");

    Io::Field plain(nullptr);
    plain = original;
    // Clearing the source after the assignment shows that plain has bytes of its own.
    original.setExtendedData("");
    EXPECT_EQ(plain.extendedData(), "abc");
    EXPECT_EQ(original.extendedData(), "");
    // Assigning a field without extended data must drop the old data; the bytes checked below are
    // back at version 0.
    plain = Io::Field(nullptr);
    EXPECT_EQ(plain.extendedData(), "");
    EXPECT_EQ(serialized(plain), bytes({0x00, 0x80, 0x80, 0x00}));
}

struct BadFieldCase
{
    const char *name;
    std::string record;
    const char *message;
};

void PrintTo(const BadFieldCase &test, std::ostream *out)
{
    *out << test.name;
}

class BadFieldTest : public ::testing::TestWithParam<BadFieldCase>
{};

TEST_P(BadFieldTest, FailsWithItsText)
{
    std::istringstream stream(GetParam().record);
    try {
        // The null account is enough here, because the record is refused for its contents.
        Io::Field field(nullptr, stream);
        FAIL() << "no exception";
    } catch (const Io::ParsingException &exception) {
        EXPECT_STREQ(exception.what(), GetParam().message);
    }
}

// Each record is the empty field 00 80 80 00 with one byte changed to 2, the first value past the
// accepted 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Records, BadFieldTest,
    ::testing::Values(BadFieldCase{"VersionTwo", bytes({0x02, 0x80, 0x80, 0x00}), "Field version is not supported."},
                      BadFieldCase{"TypeTwo", bytes({0x00, 0x80, 0x80, 0x02}), "Field type is not supported."}),
    [](const auto &info) { return info.param.name; });

} // namespace
