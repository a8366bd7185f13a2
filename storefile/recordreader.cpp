/*
 * Handles the reads that the header's inline fast paths hand on: ordinary streams, long strings,
 * lengths of two or more bytes, and input that ends early. Stream reads check the stream's state,
 * then go straight to its buffer, and a shortage ends in std::ios_base::failure. The declare
 * methods keep running totals and stop a reader whose records announce too much.
 */
#include "storefile/recordreader.h"

#include "storefile/memorystreams.h"
#include "storefile/parsingexception.h"
#include "storefile/recordlayout.h"
#include "storefile/secretbytes.h"

#include "support/binaryreader.h"
#include "support/conversionexception.h"

#include <cstring>
#include <ios>

namespace Io {

// A stream that has already failed gets no memory buffer, so its first read takes the stream path,
// where checkStream throws.
RecordReader::RecordReader(std::istream &stream)
    : m_stream(stream)
    , m_reader(&stream)
    , m_memory(stream ? dynamic_cast<MemoryInputBuffer *>(stream.rdbuf()) : nullptr)
{}

void RecordReader::failShortRead()
{
    // Throws itself when the stream has exceptions enabled.
    m_stream.setstate(std::ios_base::eofbit | std::ios_base::failbit);
    throw std::ios_base::failure("The entry record ends early.");
}

void RecordReader::readRawFromStream(unsigned char *data, std::size_t count)
{
    checkStream();
    // Calls on the buffer itself leave the stream's state alone, so failShortRead has to set the
    // bits.
    if (m_stream.rdbuf()->sgetn(reinterpret_cast<char *>(data), static_cast<std::streamsize>(count)) !=
        static_cast<std::streamsize>(count)) {
        failShortRead();
    }
}

std::uint8_t RecordReader::peekFromStream()
{
    checkStream();
    const auto next = m_stream.rdbuf()->sgetc();
    if (next == std::istream::traits_type::eof()) {
        failShortRead();
    }
    return static_cast<std::uint8_t>(next);
}

std::string RecordReader::readString()
{
    std::string bytes;
    readString(bytes);
    return bytes;
}

std::string RecordReader::readBytes(std::uint64_t count)
{
    std::string bytes;
    readBytes(count, bytes);
    return bytes;
}

void RecordReader::readStringWithLongLength(std::string &target)
{
    // The variable-length integer: the leading zero bits of the first byte count the bytes that follow.
    const auto first = peekByte();
    if (first == 0) {
        throw Basalt::ConversionException("Length denotation of variable length unsigned integer exceeds maximum.");
    }
    // The first byte is not zero here, so it has at most seven leading zero bits and the integer
    // fits in eight bytes.
    unsigned char bytes[8];
    const auto length = Basalt::variableLengthIntegerSize(first);
    const auto marker = Basalt::variableLengthIntegerMarker(length);
    readRaw(bytes, length);
    // The peeked byte is read again with the rest and loses its marker bit: 0x41 0x2C has size 2
    // and marker 0x40, which gives 1, then 1 << 8 | 0x2C = 300.
    std::uint64_t value = bytes[0] & static_cast<unsigned char>(~marker);
    for (std::size_t i = 1; i != length; ++i) {
        value = value << 8 | bytes[i];
    }
    readBytes(value, target);
}

void RecordReader::readTextSlowly(TreeText &target)
{
    std::string bytes;
    readString(bytes);
    target.borrow(m_texts.keep(bytes));
    wipeSecret(bytes);
}

void RecordReader::readBytesFromStream(std::uint64_t count, std::string &target)
{
    if (count <= directStringLength) {
        target.assign(static_cast<std::size_t>(count), '\0');
        readRawFromStream(reinterpret_cast<unsigned char *>(target.data()), target.size());
        return;
    }
    // Reads through the same stream, so a memory buffer's position moves along with it. A failure
    // may show only in the stream's state, hence the check afterwards.
    target = m_reader.readString(count);
    checkStream();
}

void RecordReader::failFromMemory()
{
    // As the stream buffer would: whatever is there is consumed.
    m_memory->skip(m_memory->available());
    failShortRead();
}

void RecordReader::readBytes(std::uint64_t count, ExtendedBytes &target)
{
    // Nothing to store and nothing to replace: target.bytes() is not asked for. A target that
    // holds bytes goes on, so that a count of 0 empties it.
    if (count == 0 && target.empty()) {
        return;
    }
    readBytes(count, target.bytes());
}

void RecordReader::declareEntries(std::uint64_t count)
{
    // Counts are at most 2^32 each and checked one at a time: the sum cannot overflow.
    m_declaredEntries += count;
    if (m_declaredEntries > RecordLayout::maximumEntries) {
        throw ParsingException(RecordLayout::entryCountMessage);
    }
}

void RecordReader::declareFields(std::uint64_t count)
{
    m_declaredFields += count;
    if (m_declaredFields > RecordLayout::maximumFields) {
        throw ParsingException(RecordLayout::fieldCountMessage);
    }
}

void RecordReader::checkStream()
{
    // A stream with exceptions enabled has thrown already.
    if (!m_stream) {
        throw std::ios_base::failure("The entry record ends early.");
    }
}

} // namespace Io
