/*
 * Writes integers and strings through BinaryWriter into string streams and compares the exact
 * bytes, then checks who deletes the stream. The expected bytes follow the same format as in the
 * BinaryReader tests, so a change of format has to be made on both sides. A number too large for
 * the variable-length form throws ConversionException before output is produced.
 */
#include "support/binarywriter.h"

#include "support/conversionexception.h"

#include "testing/bytes.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using Testing::bytes;

struct VariableLengthCase
{
    const char *name;
    std::uint64_t value;
    std::string expected;
};

// Must stay in the namespace of the struct, where GoogleTest looks it up to print a parameter.
void PrintTo(const VariableLengthCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class WriteVariableLengthInteger : public testing::TestWithParam<VariableLengthCase>
{};

TEST_P(WriteVariableLengthInteger, GivesShortestForm)
{
    std::ostringstream out;
    Basalt::BinaryWriter writer(&out);
    writer.writeVariableLengthInteger(GetParam().value);
    EXPECT_EQ(out.str(), GetParam().expected);
}

// Seven bits of value fit per byte of length, and the rows sit on the edges. 127 is 0x80 | 0x7F in
// one byte; 128 needs two, with the marker 0x40 in front: 0x4000 | 0x80 gives 0x40 0x80. Seven
// bytes hold 49 bits, so 2^49 is the first number that takes eight.
INSTANTIATE_TEST_SUITE_P(Table, WriteVariableLengthInteger,
                         testing::Values(VariableLengthCase{"Zero", 0, bytes({0x80})},
                                         VariableLengthCase{"Max1Byte", 127, bytes({0xFF})},
                                         VariableLengthCase{"Min2Bytes", 128, bytes({0x40, 0x80})},
                                         VariableLengthCase{"Max2Bytes", 16383, bytes({0x7F, 0xFF})},
                                         VariableLengthCase{"Min3Bytes", 16384, bytes({0x20, 0x40, 0x00})},
                                         VariableLengthCase{"Min8Bytes", std::uint64_t{1} << 49,
                                                            bytes({0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
                                         VariableLengthCase{"Max8Bytes", (std::uint64_t{1} << 56) - 1,
                                                            bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}),
                         Testing::caseName);

TEST(BinaryWriter, VariableLengthIntegerAboveMaximumThrowsAndWritesNothing)
{
    std::ostringstream out;
    Basalt::BinaryWriter writer(&out);
    try {
        writer.writeVariableLengthInteger(std::uint64_t{1} << 56);
        FAIL() << "no exception";
    } catch (const Basalt::ConversionException &exception) {
        EXPECT_STREQ(exception.what(), "The variable-length integer to be written exceeds the maximum.");
    }
    // The range has to be checked before the first byte goes out, or a failed call would leave
    // half a number in the stream.
    EXPECT_TRUE(out.str().empty());
}

TEST(BinaryWriter, FixedWidthInBothByteOrders)
{
    std::ostringstream out;
    Basalt::BinaryWriter writer(&out);
    writer.writeUInt8(0xAB);
    writer.writeUInt16BE(0x0102);
    writer.writeUInt16LE(0x0102);
    writer.writeUInt32BE(0x01020304);
    writer.writeUInt32LE(0x01020304);
    writer.writeUInt64BE(0x0102030405060708);
    writer.writeUInt64LE(0x0102030405060708);
    // These are the 29 bytes that the fixed-width test of the reader takes as input.
    EXPECT_EQ(out.str(),
              bytes({0xAB, 0x01, 0x02, 0x02, 0x01, 0x01, 0x02, 0x03, 0x04, 0x04, 0x03, 0x02, 0x01, 0x01, 0x02,
                     0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
}

TEST(BinaryWriter, StringsRawAndLengthPrefixed)
{
    std::ostringstream out;
    Basalt::BinaryWriter writer(&out);
    writer.writeString(std::string("a\0b", 3));
    writer.writeLengthPrefixedString("xy");
    writer.writeLengthPrefixedString("");
    // The raw string is written without a length, so a reader must know it is 3 bytes long; the
    // prefixed ones carry 0x82 for two characters and 0x80 for none.
    EXPECT_EQ(out.str(), std::string("a\0b\x82xy\x80", 7));
}

TEST(BinaryWriter, OwnedStreamIsDeletedWhenReplaced)
{
    // Leak detection in the sanitized build catches a stream that is not deleted.
    Basalt::BinaryWriter writer(new std::ostringstream, true);
    EXPECT_TRUE(writer.ownsStream());
    std::ostringstream other;
    // other lives on the stack, so it is handed over without ownership; the writer must not delete
    // it at the next replacement.
    writer.setStream(&other, false);
    EXPECT_EQ(writer.stream(), &other);
    EXPECT_FALSE(writer.ownsStream());
    writer.setStream(new std::ostringstream, true);
    // This deletes the stream set just before. The flag ends up false despite the true passed
    // here, because null cannot be owned.
    writer.setStream(nullptr, true);
    EXPECT_EQ(writer.stream(), nullptr);
    EXPECT_FALSE(writer.ownsStream());
}

TEST(BinaryWriter, SettingTheHeldStreamAgainKeepsIt)
{
    auto *const stream = new std::ostringstream;
    Basalt::BinaryWriter writer(stream, true);
    // The pointer is unchanged, so the call has no effect: the stream is not deleted, and the
    // writer goes on owning it although false is passed.
    writer.setStream(stream, false);
    EXPECT_EQ(writer.stream(), stream);
    EXPECT_TRUE(writer.ownsStream());
    writer.writeUInt8(1); // the stream must still be alive
    EXPECT_EQ(stream->str(), "\x01");
}

} // namespace
