/*
 * Decodes binary fields by pulling raw bytes from a stream into an eight-byte scratch buffer and
 * assembling them there with shifts, so results do not depend on the host's byte order. The
 * variable-length reader right-aligns its bytes in that buffer, which lets it share the big-endian
 * step with the fixed-width readers. Strings and checksums bypass the buffer and read in bounded
 * pieces. Reads go through the stream pointer directly, so a stream must be set first.
 */
#include "support/binaryreader.h"

#include "support/conversionexception.h"

#include <algorithm>
#include <array>

namespace Basalt {

namespace {

constexpr std::uint32_t crc32Polynomial = 0x04C11DB7;

// Runs each possible top byte through eight shift-and-XOR steps, so updateCrc32 can handle a whole
// byte with one lookup. Index 1 starts as 0x01000000, reaches 0x80000000 after seven shifts, and
// the eighth drops the top bit and leaves 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> makeCrc32Table()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t index = 0; index < table.size(); ++index) {
        std::uint32_t remainder = index << 24;
        for (int bit = 0; bit < 8; ++bit) {
            remainder = (remainder & 0x80000000u) ? (remainder << 1) ^ crc32Polynomial : remainder << 1;
        }
        table[index] = remainder;
    }
    return table;
}

constexpr auto crc32Table = makeCrc32Table();

// Strings longer than this are only allocated for bytes known to be there.
constexpr std::uint64_t unverifiedStringLength = 4096;
// Limits how far readString allocates ahead of the data when the stream can not tell its size.
constexpr std::streamsize stringChunkSize = 64 * 1024;
constexpr std::size_t crc32ChunkSize = 4096;

// The bytes between the read position and the end, measured on the buffer so that the stream's state
// (and its exception mask) is left alone; -1 when the buffer can not seek.
std::streamoff remainingInBuffer(std::streambuf &buffer)
{
    const auto current = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (current == std::streampos(-1)) {
        return -1;
    }
    const auto end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // The position is restored before end is checked, so a failed seek to the end does not leave
    // the buffer displaced.
    buffer.pubseekpos(current, std::ios_base::in);
    if (end == std::streampos(-1)) {
        return -1;
    }
    // A position past the end counts as nothing left: 12 in a stream of 10 gives 0, not -2, which
    // readString would take for a buffer that can not seek.
    return std::max<std::streamoff>(end - current, 0);
}

} // namespace

BinaryReader::BinaryReader(std::istream *stream, bool ownsStream)
    : m_stream(stream)
    , m_ownsStream(stream && ownsStream)
{}

BinaryReader::~BinaryReader()
{
    if (m_ownsStream) {
        delete m_stream;
    }
}

void BinaryReader::setStream(std::istream *stream, bool ownsStream)
{
    // Without this return an owned stream would be deleted and then stored again. The ownership
    // flag also keeps its earlier value here.
    if (stream == m_stream) {
        return;
    }
    if (m_ownsStream) {
        delete m_stream;
    }
    m_stream = stream;
    m_ownsStream = stream && ownsStream;
}

void BinaryReader::readIntoScratch(std::size_t count)
{
    // Clearing first keeps bytes of an earlier read out of a short one. If only 0x12 is left,
    // readUInt16BE gives 0x1200 and readUInt16LE gives 0x0012.
    std::fill(std::begin(m_scratch), std::end(m_scratch), 0);
    m_stream->read(reinterpret_cast<char *>(m_scratch), static_cast<std::streamsize>(count));
}

std::uint64_t BinaryReader::scratchBigEndian(std::size_t count) const
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < count; ++index) {
        value = (value << 8) | m_scratch[index];
    }
    return value;
}

std::uint64_t BinaryReader::scratchLittleEndian(std::size_t count) const
{
    std::uint64_t value = 0;
    for (std::size_t index = count; index > 0; --index) {
        value = (value << 8) | m_scratch[index - 1];
    }
    return value;
}

std::uint8_t BinaryReader::readUInt8()
{
    readIntoScratch(1);
    return m_scratch[0];
}

std::uint16_t BinaryReader::readUInt16BE()
{
    readIntoScratch(2);
    return static_cast<std::uint16_t>(scratchBigEndian(2));
}

std::uint16_t BinaryReader::readUInt16LE()
{
    readIntoScratch(2);
    return static_cast<std::uint16_t>(scratchLittleEndian(2));
}

std::uint32_t BinaryReader::readUInt32BE()
{
    readIntoScratch(4);
    return static_cast<std::uint32_t>(scratchBigEndian(4));
}

std::uint32_t BinaryReader::readUInt32LE()
{
    readIntoScratch(4);
    return static_cast<std::uint32_t>(scratchLittleEndian(4));
}

std::uint64_t BinaryReader::readUInt64BE()
{
    readIntoScratch(8);
    return scratchBigEndian(8);
}

std::uint64_t BinaryReader::readUInt64LE()
{
    readIntoScratch(8);
    return scratchLittleEndian(8);
}

std::uint64_t BinaryReader::readVariableLengthInteger()
{
    // Peeking leaves the byte in the stream, so it is still there when a zero first byte is
    // rejected, and the read below fetches it together with the rest.
    const auto first = m_stream->peek();
    if (first == std::istream::traits_type::eof()) {
        // peek only records the end; a missing integer is a failed read like any other.
        m_stream->setstate(std::ios_base::failbit);
        return 0;
    }
    const auto firstByte = static_cast<unsigned char>(first);
    if (firstByte == 0) {
        throw ConversionException("Length denotation of variable length unsigned integer exceeds maximum.");
    }
    const auto length = variableLengthIntegerSize(firstByte);
    const auto marker = variableLengthIntegerMarker(length);
    std::fill(std::begin(m_scratch), std::end(m_scratch), 0);
    // Right-aligned, the unused leading bytes stay zero and the whole buffer can be read as one
    // big-endian number. For 0x41 0x02 the length is 2 and the marker 0x40; start is m_scratch +
    // 6, clearing the marker leaves 0x01 0x02, and the result is 258.
    unsigned char *const start = m_scratch + (sizeof(m_scratch) - length);
    m_stream->read(reinterpret_cast<char *>(start), static_cast<std::streamsize>(length));
    *start &= static_cast<unsigned char>(~marker);
    return scratchBigEndian(sizeof(m_scratch));
}

std::string BinaryReader::readString(std::uint64_t length)
{
    std::string result;
    // A short request is allocated in full at once and then cut to the bytes that arrived, which
    // avoids seeking for common small strings.
    if (length <= unverifiedStringLength) {
        result.resize(static_cast<std::size_t>(length));
        m_stream->read(result.data(), static_cast<std::streamsize>(length));
        result.resize(static_cast<std::size_t>(m_stream->gcount()));
        return result;
    }

    // The measurement below looks at the buffer and not at the stream's state, so a stream already
    // at its end or failed has to be turned away here.
    if (!m_stream->good()) {
        m_stream->setstate(std::ios_base::failbit);
        return result;
    }
    if (const auto remaining = remainingInBuffer(*m_stream->rdbuf()); remaining >= 0) {
        const auto available = static_cast<std::uint64_t>(remaining);
        const auto toRead = std::min(length, available);
        result.resize(static_cast<std::size_t>(toRead));
        m_stream->read(result.data(), static_cast<std::streamsize>(toRead));
        result.resize(static_cast<std::size_t>(m_stream->gcount()));
        // Reading just the available bytes succeeds and leaves the stream good, so the shortfall
        // must be recorded by hand. With 10000 requested and 6000 left, 6000 bytes are returned
        // and the state matches that of an ordinary short read.
        if (toRead < length && m_stream->good()) {
            m_stream->setstate(std::ios_base::eofbit | std::ios_base::failbit);
        }
        return result;
    }

    // A stream that can not tell its size: grow with what arrives.
    while (result.size() < length) {
        // A length of 100000 is read as 65536 and then 34464 bytes.
        const auto chunk =
            static_cast<std::streamsize>(std::min<std::uint64_t>(length - result.size(), stringChunkSize));
        const auto filled = result.size();
        result.resize(filled + static_cast<std::size_t>(chunk));
        m_stream->read(result.data() + filled, chunk);
        result.resize(filled + static_cast<std::size_t>(m_stream->gcount()));
        if (!*m_stream) {
            break;
        }
    }
    return result;
}

std::string BinaryReader::readLengthPrefixedString()
{
    // A prefix that can not be read yields 0 with failbit set, so the result is empty and the
    // stream's state tells it from a genuine empty string.
    return readString(readVariableLengthInteger());
}

std::string BinaryReader::readTerminatedString(std::size_t maxLength, std::uint8_t terminator)
{
    std::string result;
    // At the limit the loop ends without looking further: with maxLength 4, a terminator after
    // "abcd" stays in the stream for the next read.
    while (result.size() < maxLength) {
        const auto next = m_stream->get();
        if (next == std::istream::traits_type::eof() || static_cast<unsigned char>(next) == terminator) {
            break;
        }
        result.push_back(static_cast<char>(next));
    }
    return result;
}

std::string BinaryReader::readTerminatedString(std::uint8_t terminator)
{
    std::string result;
    for (;;) {
        const auto next = m_stream->get();
        // The end is tested on the wide value before narrowing, so a data byte 0xFF is not
        // mistaken for it. Running out of input sets failbit, which is how a missing terminator
        // shows.
        if (next == std::istream::traits_type::eof() || static_cast<unsigned char>(next) == terminator) {
            break;
        }
        result.push_back(static_cast<char>(next));
    }
    return result;
}

std::istream::pos_type BinaryReader::streamSize()
{
    // Only a failed stream is refused; one that has merely reached its end can still be measured.
    if (m_stream->fail()) {
        return std::istream::pos_type(-1);
    }
    auto &buffer = *m_stream->rdbuf();
    const auto current = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (current == std::streampos(-1)) {
        return current;
    }
    const auto end = buffer.pubseekoff(0, std::ios_base::end, std::ios_base::in);
    buffer.pubseekpos(current, std::ios_base::in);
    return end;
}

std::istream::pos_type BinaryReader::bytesRemaining()
{
    if (m_stream->fail()) {
        return std::istream::pos_type(-1);
    }
    return std::istream::pos_type(remainingInBuffer(*m_stream->rdbuf()));
}

// Consumes the bytes it checks, carrying the checksum from chunk to chunk; 10000 bytes are taken
// as 4096, 4096 and 1808. On a short read the result covers just the bytes that arrived.
std::uint32_t BinaryReader::readCrc32(std::uint64_t count)
{
    std::uint32_t crc = 0;
    std::uint8_t chunk[crc32ChunkSize];
    while (count > 0) {
        const auto wanted = static_cast<std::streamsize>(std::min<std::uint64_t>(count, sizeof(chunk)));
        m_stream->read(reinterpret_cast<char *>(chunk), wanted);
        const auto got = m_stream->gcount();
        crc = updateCrc32(crc, chunk, static_cast<std::size_t>(got));
        if (got < wanted) {
            break;
        }
        count -= static_cast<std::uint64_t>(got);
    }
    return crc;
}

std::uint32_t BinaryReader::computeCrc32(const std::uint8_t *buffer, std::size_t length)
{
    return updateCrc32(0, buffer, length);
}

// Continues from crc, so feeding data in pieces gives the same result as one call over the whole.
// The index is the XOR of two values below 256 and therefore stays within the table. From 0, the
// byte 0x01 selects entry 1 and gives 0x04C11DB7.
std::uint32_t BinaryReader::updateCrc32(std::uint32_t crc, const std::uint8_t *buffer, std::size_t length)
{
    for (std::size_t index = 0; index < length; ++index) {
        crc = (crc << 8) ^ crc32Table[(crc >> 24) ^ buffer[index]];
    }
    return crc;
}

} // namespace Basalt
