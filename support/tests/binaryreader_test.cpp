/*
 * Checks how BinaryReader turns stream bytes into integers, strings and checksums, and what
 * happens when the stream ends early. The input comes from string streams, an unseekable buffer,
 * files and a pipe, because not all of them can tell how much is left. A short read sets the
 * stream's fail state and throws std::ios_base::failure just when the stream's exception mask asks
 * for it, while a malformed length byte throws ConversionException. Several tests let BinaryWriter
 * produce the input, which ties the two formats together. Ownership of the stream is covered as
 * well.
 */
#include "support/binaryreader.h"

#include "support/binarywriter.h"
#include "support/conversionexception.h"
#include "support/nativefilestream.h"
#include "testing/temporarydirectory.h"

#include "testing/bytes.h"
#include "testing/casename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

using Testing::bytes;

struct VariableLengthCase
{
    const char *name;
    std::string input;
    std::uint64_t expected;
    std::size_t consumed;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct; failures then show the case name instead of raw bytes.
void PrintTo(const VariableLengthCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class ReadVariableLengthInteger : public testing::TestWithParam<VariableLengthCase>
{};

TEST_P(ReadVariableLengthInteger, DecodesValueAndConsumesItsBytes)
{
    // With bytes left behind the number, reading one too many would succeed and show up in the
    // position.
    std::istringstream in(GetParam().input + "tail");
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readVariableLengthInteger(), GetParam().expected);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(static_cast<std::size_t>(in.tellg()), GetParam().consumed);
}

// The zero bits before the first 1 in the first byte give the number of further bytes, and that 1
// is not part of the value. For 0x20 0x40 0x00, two zero bits mean three bytes; without the
// marker, 0x00 0x40 0x00 is 16384. Forms longer than needed are accepted: 127 fits in 0xFF but is
// also read from 0x40 0x7F.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadVariableLengthInteger,
    testing::Values(VariableLengthCase{"TwoBytes", bytes({0x40, 0x05}), 5, 2},
                    VariableLengthCase{"MarkerOnlyIsZero", bytes({0x80}), 0, 1},
                    VariableLengthCase{"AllOnesIs127", bytes({0xFF}), 127, 1},
                    VariableLengthCase{"NonMinimalEightBytes", bytes({0x01, 0, 0, 0, 0, 0, 0, 0x2A}), 42, 8},
                    VariableLengthCase{"NonMinimalTwoBytes", bytes({0x40, 0x7F}), 127, 2},
                    VariableLengthCase{"ThreeBytes", bytes({0x20, 0x40, 0x00}), 16384, 3},
                    VariableLengthCase{"Max", bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
                                       (std::uint64_t{1} << 56) - 1, 8}),
    Testing::caseName);

TEST(BinaryReader, VariableLengthIntegerWithZeroFirstByteThrowsAndConsumesNothing)
{
    // Eight zero bits leave no marker in the first byte, so the length would exceed eight bytes.
    // The following 0x81 must not be mistaken for the start of the number.
    std::istringstream in(bytes({0x00, 0x81}));
    Basalt::BinaryReader reader(&in);
    try {
        reader.readVariableLengthInteger();
        FAIL() << "no exception";
    } catch (const Basalt::ConversionException &exception) {
        EXPECT_STREQ(exception.what(), "Length denotation of variable length unsigned integer exceeds maximum.");
    }
    // The position stays at 0, so the offending byte can still be read by other means.
    EXPECT_EQ(in.tellg(), 0);
}

TEST(BinaryReader, VariableLengthIntegerRoundTripsAcrossLengths)
{
    // A string stream keeps separate positions for reading and writing, so each read goes on where
    // the previous one stopped, at the value just written.
    std::stringstream stream;
    Basalt::BinaryWriter writer(&stream);
    Basalt::BinaryReader reader(&stream);
    for (int bits = 0; bits <= 56; ++bits) {
        // Both sides of each power of two catch changes of length: at 7 bits, 127 takes one byte
        // and 128 takes two. In the last round 2^56 is above the maximum and is skipped.
        for (const std::uint64_t value : {(std::uint64_t{1} << bits) - 1, std::uint64_t{1} << bits}) {
            if (value > Basalt::maxVariableLengthInteger) {
                continue;
            }
            writer.writeVariableLengthInteger(value);
            EXPECT_EQ(reader.readVariableLengthInteger(), value) << value;
        }
    }
}

TEST(BinaryReader, TruncatedVariableLengthIntegerIsStreamFailure)
{
    // 0x20 announces three bytes, but two are there.
    std::istringstream in(bytes({0x20, 0x40}));
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    Basalt::BinaryReader reader(&in);
    EXPECT_THROW(reader.readVariableLengthInteger(), std::ios_base::failure);
}

TEST(BinaryReader, VariableLengthIntegerAtEndIsStreamFailure)
{
    std::istringstream in;
    Basalt::BinaryReader reader(&in);
    // Without an exception mask the result is 0, which is also a valid number, so a caller has to
    // look at the stream state to tell them apart.
    EXPECT_EQ(reader.readVariableLengthInteger(), 0u);
    EXPECT_TRUE(in.fail());
}

TEST(BinaryReader, FixedWidthInBothByteOrders)
{
    // Each width above one byte comes first in big-endian and then mirrored in little-endian
    // order, so both reads give the same value. The 29 bytes are used up exactly, and the stream
    // stays good because nothing reads beyond them.
    std::istringstream in(
        bytes({0xAB, 0x01, 0x02, 0x02, 0x01, 0x01, 0x02, 0x03, 0x04, 0x04, 0x03, 0x02, 0x01, 0x01, 0x02,
               0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readUInt8(), 0xAB);
    EXPECT_EQ(reader.readUInt16BE(), 0x0102);
    EXPECT_EQ(reader.readUInt16LE(), 0x0102);
    EXPECT_EQ(reader.readUInt32BE(), 0x01020304u);
    EXPECT_EQ(reader.readUInt32LE(), 0x01020304u);
    EXPECT_EQ(reader.readUInt64BE(), 0x0102030405060708u);
    EXPECT_EQ(reader.readUInt64LE(), 0x0102030405060708u);
    EXPECT_TRUE(in.good());
}

TEST(BinaryReader, ShortFixedWidthReadGivesZerosWhereNothingWasRead)
{
    std::istringstream in(bytes({0x12, 0x34}));
    Basalt::BinaryReader reader(&in);
    // The two bytes that arrived keep their high places, and the missing low ones count as zero.
    EXPECT_EQ(reader.readUInt32BE(), 0x12340000u);
    EXPECT_TRUE(in.fail());
}

TEST(BinaryReader, StringsRawAndLengthPrefixed)
{
    // The explicit length keeps the zero byte in the string. 0x82 is the marker 0x80 plus length
    // 2, and 0x80 alone is length 0, which yields an empty string without touching the "z".
    std::istringstream in(std::string("a\0b\x82xy\x80z", 8));
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readString(3), std::string("a\0b", 3));
    EXPECT_EQ(reader.readLengthPrefixedString(), "xy");
    EXPECT_EQ(reader.readLengthPrefixedString(), "");
    EXPECT_EQ(reader.readString(1), "z");
    EXPECT_TRUE(in.good());
}

TEST(BinaryReader, LongStringWithinTheStreamIsReadWhole)
{
    // Longer than one chunk of the reader, so the pieces have to be joined without loss; the "!"
    // shows that reading stops at the requested length.
    const std::string payload(100000, 'q');
    std::istringstream in(payload + "!");
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readString(payload.size()), payload);
    EXPECT_EQ(reader.readUInt8(), '!');
}

// An input buffer over a fixed text that can not seek, like a pipe.
class UnseekableBuffer : public std::streambuf
{
public:
    explicit UnseekableBuffer(std::string data)
        : m_data(std::move(data))
    {
        // The pointers refer to the member, not to the parameter, which has been moved from.
        // Seeking and refilling keep the std::streambuf defaults, which fail, so the size cannot
        // be asked for and the stream ends with the text.
        setg(m_data.data(), m_data.data(), m_data.data() + m_data.size());
    }

private:
    std::string m_data;
};

struct OversizedLengthCase
{
    const char *name;
    bool seekable;
    // Requested number of bytes; the text in the test has 16, so 17 is the smallest request that
    // goes beyond its end.
    std::uint64_t length;
};

void PrintTo(const OversizedLengthCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class OversizedStringLength : public testing::TestWithParam<OversizedLengthCase>
{};

// A length prefix far beyond the end must be a short read: the sanitized build would abort on an
// allocation of this size, and the normal build would throw std::bad_alloc or std::length_error.
TEST_P(OversizedStringLength, IsStreamFailureWithoutHugeAllocation)
{
    const std::string data = "only a few bytes";
    std::istringstream seekable(data);
    UnseekableBuffer pipeBuffer(data);
    std::istream pipe(&pipeBuffer);
    std::istream &in = GetParam().seekable ? static_cast<std::istream &>(seekable) : pipe;

    Basalt::BinaryReader reader(&in);
    // What was there is returned, not dropped, so the caller has to learn of the shortage from the
    // stream state or the size of the result.
    EXPECT_EQ(reader.readString(GetParam().length), data);
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(in.eof());

    // The state must be cleared first: exceptions() throws at once if a bit in the new mask is
    // already set.
    in.clear();
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    EXPECT_THROW(reader.readString(GetParam().length), std::ios_base::failure);
}

INSTANTIATE_TEST_SUITE_P(Table, OversizedStringLength,
                         testing::Values(OversizedLengthCase{"SeekableMax", true, Basalt::maxVariableLengthInteger},
                                         OversizedLengthCase{"Seekable1GiB", true, std::uint64_t{1} << 30},
                                         OversizedLengthCase{"UnseekableMax", false, Basalt::maxVariableLengthInteger},
                                         OversizedLengthCase{"Unseekable1GiB", false, std::uint64_t{1} << 30},
                                         OversizedLengthCase{"SeekableJustPastEnd", true, 17},
                                         OversizedLengthCase{"UnseekableJustPastEnd", false, 17}),
                         Testing::caseName);

TEST(BinaryReader, TerminatedStrings)
{
    std::istringstream in(std::string("abc\0defgh;rest", 14));
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readTerminatedString(), "abc");
    // The limit of 3 ends this string before a terminator is seen, and nothing is skipped, so the
    // next call goes on with "gh". There the ";" is consumed but not returned, which is why "rest"
    // follows.
    EXPECT_EQ(reader.readTerminatedString(3, ';'), "def");
    EXPECT_EQ(reader.readTerminatedString(10, ';'), "gh");
    EXPECT_EQ(reader.readString(4), "rest");
}

TEST(BinaryReader, SizeQueriesKeepThePosition)
{
    std::istringstream in("0123456789");
    Basalt::BinaryReader reader(&in);
    // From position 3 of 10 bytes, 7 remain. Had a query moved the position for good, the byte
    // read at the end would not be '3'.
    in.seekg(3);
    EXPECT_EQ(reader.streamSize(), 10);
    EXPECT_EQ(reader.bytesRemaining(), 7);
    EXPECT_EQ(in.tellg(), 3);
    EXPECT_EQ(reader.readUInt8(), '3');
}

TEST(BinaryReader, Crc32)
{
    EXPECT_EQ(Basalt::BinaryReader::computeCrc32(reinterpret_cast<const std::uint8_t *>("abc"), 3), 0x2C17398Cu);
    // With length 0 there is nothing to read through the pointer, so null is allowed and the sum
    // is 0.
    EXPECT_EQ(Basalt::BinaryReader::computeCrc32(nullptr, 0), 0u);

    std::istringstream in("abcdef");
    Basalt::BinaryReader reader(&in);
    // Exactly the three summed bytes are consumed, and the sum equals that of the same bytes in
    // memory.
    EXPECT_EQ(reader.readCrc32(3), 0x2C17398Cu);
    EXPECT_EQ(reader.readString(3), "def");
}

TEST(BinaryReader, NullStreamReplacesOwnedStream)
{
    // Leak detection in the sanitized build catches a stream that is not deleted.
    Basalt::BinaryReader reader(new std::istringstream("x"), true);
    EXPECT_TRUE(reader.ownsStream());
    // Ownership is requested for a null stream, yet none is recorded, as there is nothing to
    // delete.
    reader.setStream(nullptr, true);
    EXPECT_EQ(reader.stream(), nullptr);
    EXPECT_FALSE(reader.ownsStream());
}

TEST(BinaryReader, SettingTheHeldStreamAgainKeepsIt)
{
    auto *const stream = new std::istringstream("x");
    Basalt::BinaryReader reader(stream, true);
    // Handing over the same pointer must neither delete the stream nor change the ownership flag,
    // although false is passed: deleting would leave the reader with a dangling pointer, and
    // dropping ownership would leak the stream.
    reader.setStream(stream, false);
    EXPECT_EQ(reader.stream(), stream);
    EXPECT_TRUE(reader.ownsStream());
    EXPECT_EQ(reader.readUInt8(), 'x'); // the stream must still be alive
}

// The store file reads through a file stream with exceptions enabled; a lying length prefix there
// must end in the stream failure.
TEST(BinaryReader, LengthBeyondEndOfFileStreamIsStreamFailure)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store");
    {
        Basalt::NativeFileStream out;
        out.open(path, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
        Basalt::BinaryWriter writer(&out);
        // The prefix promises 2^56 - 1 bytes while 5000 follow.
        writer.writeVariableLengthInteger(Basalt::maxVariableLengthInteger);
        writer.writeString(std::string(5000, 'x'));
        out.close();
    }
    Basalt::NativeFileStream in;
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    in.open(path, std::ios_base::in | std::ios_base::binary);
    Basalt::BinaryReader reader(&in);
    EXPECT_THROW(reader.readLengthPrefixedString(), std::ios_base::failure);
}

TEST(BinaryReader, LengthBeyondEndOfPipeIsShortRead)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string data(70000, 'p'); // more than one chunk and more than a pipe holds at once
    // A pipe holds a limited amount, so writing from the reading thread would block before the
    // read begins.
    std::thread writerThread([&] {
        // write() may accept just part of the data, so the loop goes on from what was taken.
        // Closing the end afterwards gives the reader its end of file; without that it would wait
        // for more.
        for (std::size_t written = 0; written < data.size();) {
            const auto result = ::write(ends[1], data.data() + written, data.size() - written);
            if (result <= 0) {
                break;
            }
            written += static_cast<std::size_t>(result);
        }
        ::close(ends[1]);
    });
    Basalt::NativeFileStream in;
    in.open(ends[0], std::ios_base::in | std::ios_base::binary);
    Basalt::BinaryReader reader(&in);
    EXPECT_EQ(reader.readString(Basalt::maxVariableLengthInteger), data);
    EXPECT_TRUE(in.fail());
    // The thread uses data and ends by reference, so it must finish before they go out of scope.
    writerThread.join();
}

TEST(BinaryReader, ReadsWhatTheWriterWroteThroughOneFileStream)
{
    Testing::TemporaryDirectory directory;
    Basalt::NativeFileStream stream;
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    // Opening for reading and writing without trunc requires an existing file, so this first open
    // creates it.
    stream.open(directory.file("store"), std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
    stream.close();
    stream.open(directory.file("store"), std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Basalt::BinaryWriter writer(&stream);
    writer.writeUInt32LE(0x7265706B);
    writer.writeLengthPrefixedString(std::string(300, 'v'));
    writer.writeUInt16BE(0xBEEF);
    // A file stream has one position for both directions, and switching from writing to reading
    // needs a seek in between.
    stream.seekg(0);
    Basalt::BinaryReader reader(&stream);
    EXPECT_EQ(reader.readUInt32LE(), 0x7265706Bu);
    EXPECT_EQ(reader.readLengthPrefixedString(), std::string(300, 'v'));
    EXPECT_EQ(reader.readUInt16BE(), 0xBEEF);
    // 4 bytes, a two-byte prefix (300 is above 127), 300 characters and 2 bytes: 308 written and
    // 308 read.
    EXPECT_EQ(reader.bytesRemaining(), 0);
}

} // namespace
