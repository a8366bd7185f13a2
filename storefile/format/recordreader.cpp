/*
 * Decodes records from memory through one cursor, which moves only after a bounds check. Over a
 * PlainBuffer it also wipes and returns what it has passed, about once per mebibyte. Declared
 * entry and field counts add up over the reader's lifetime, and a total past its limit raises
 * ParsingException, whereas a short read raises std::ios_base::failure.
 */
#include "storefile/format/recordreader.h"

#include "storefile/format/plainbuffer.h"
#include "storefile/format/recordlayout.h"
#include "storefile/parsingexception.h"

#include "support/binaryreader.h"
#include "support/conversionexception.h"

#include <algorithm>
#include <ios>

namespace Io {

namespace {

// How far the cursor gets ahead before the bytes behind it are wiped and handed back.
constexpr std::size_t releaseInterval = 1 << 20;

} // namespace

RecordReader::RecordReader(std::string_view bytes)
    : m_begin(bytes.data())
    , m_current(bytes.data())
    , m_end(bytes.data() + bytes.size())
{}

RecordReader::RecordReader(PlainBuffer &plain, std::size_t offset)
    : RecordReader(std::string_view(plain.data(), plain.size()).substr(std::min(offset, plain.size())))
{
    m_release = &plain;
    // position() counts from the first record but releaseBefore from the start of the buffer, so
    // this offset is added. `plain` must outlive the reader and not move its memory meanwhile.
    m_releaseOffset = std::min(offset, plain.size());
    m_nextRelease = releaseInterval;
}

void RecordReader::failShortRead()
{
    throw std::ios_base::failure("The entry record ends early.");
}

std::uint64_t RecordReader::readLength()
{
    // The leading zero bits of the first byte count the bytes that follow.
    const auto first = peekByte();
    if (first == 0) {
        throw Basalt::ConversionException("Length denotation of variable length unsigned integer exceeds maximum.");
    }
    const auto length = Basalt::variableLengthIntegerSize(first);
    const auto marker = Basalt::variableLengthIntegerMarker(length);
    const auto *bytes = reinterpret_cast<const unsigned char *>(take(length));
    // Clearing the marker bit leaves the top bits of the value: 0x41 0x00 has length 2 and gives 1
    // << 8 | 0 = 256.
    std::uint64_t value = bytes[0] & static_cast<unsigned char>(~marker);
    for (std::size_t i = 1; i != length; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

void RecordReader::takeInto(std::span<char> room)
{
    while (!room.empty()) {
        // Each take may release what lies before it, so a piece is copied before the next is
        // taken. A single take of a 3 MiB text would keep all of it resident until a later read.
        const auto piece = std::min(room.size(), releaseInterval);
        std::memcpy(room.data(), take(piece), piece);
        room = room.subspan(piece);
    }
}

void RecordReader::releaseBehind()
{
    m_release->releaseBefore(m_releaseOffset + position());
    m_nextRelease = position() + releaseInterval;
}

void RecordReader::readBytes(std::uint64_t count, ExtendedBytes &target)
{
    // A zero count still goes on to clear a target that holds bytes.
    if (count == 0 && target.empty()) {
        return;
    }
    const auto bytes = readBytes(count);
    target.bytes().assign(bytes.data(), bytes.size());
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

} // namespace Io
