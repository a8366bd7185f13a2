/*
 * Encodes integers into an eight-byte scratch buffer and sends the part that is needed to the
 * stream in a single write. The fixed-width writers differ only in byte order and count, and the
 * variable-length form is a big-endian number with a marker bit added. A stream must be set before
 * the first write.
 */
#include "support/binarywriter.h"

#include "support/conversionexception.h"

namespace Basalt {

// Fills from the last byte backwards, taking the low byte each time: 0x0102 becomes six zero
// bytes, then 0x01 and 0x02.
void bigEndianBytes(std::uint64_t value, unsigned char (&destination)[8])
{
    for (std::size_t index = 8; index > 0; --index) {
        destination[index - 1] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

BinaryWriter::BinaryWriter(std::ostream *stream, bool ownsStream)
    : m_stream(stream)
    , m_ownsStream(stream && ownsStream)
{}

BinaryWriter::~BinaryWriter()
{
    if (m_ownsStream) {
        delete m_stream;
    }
}

void BinaryWriter::setStream(std::ostream *stream, bool ownsStream)
{
    if (stream == m_stream) {
        return;
    }
    if (m_ownsStream) {
        delete m_stream;
    }
    m_stream = stream;
    m_ownsStream = stream && ownsStream;
}

void BinaryWriter::writeBigEndian(std::uint64_t value, std::size_t count)
{
    bigEndianBytes(value, m_scratch);
    // The low-order bytes sit at the end of the buffer, so a count of 2 starts at m_scratch + 6.
    // Higher bytes of value are dropped.
    m_stream->write(reinterpret_cast<const char *>(m_scratch + (sizeof(m_scratch) - count)),
                    static_cast<std::streamsize>(count));
}

void BinaryWriter::writeLittleEndian(std::uint64_t value, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index) {
        m_scratch[index] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    m_stream->write(reinterpret_cast<const char *>(m_scratch), static_cast<std::streamsize>(count));
}

void BinaryWriter::writeUInt8(std::uint8_t value)
{
    writeBigEndian(value, 1);
}

void BinaryWriter::writeUInt16BE(std::uint16_t value)
{
    writeBigEndian(value, 2);
}

void BinaryWriter::writeUInt16LE(std::uint16_t value)
{
    writeLittleEndian(value, 2);
}

void BinaryWriter::writeUInt32BE(std::uint32_t value)
{
    writeBigEndian(value, 4);
}

void BinaryWriter::writeUInt32LE(std::uint32_t value)
{
    writeLittleEndian(value, 4);
}

void BinaryWriter::writeUInt64BE(std::uint64_t value)
{
    writeBigEndian(value, 8);
}

void BinaryWriter::writeUInt64LE(std::uint64_t value)
{
    writeLittleEndian(value, 8);
}

void BinaryWriter::writeVariableLengthInteger(std::uint64_t value)
{
    if (value > maxVariableLengthInteger) {
        throw ConversionException("The variable-length integer to be written exceeds the maximum.");
    }
    std::size_t length = 1;
    // Each byte of length adds seven value bits, so 127 fits in one byte and 128 needs two. The
    // check above guarantees that eight bytes suffice.
    while (length < 8 && value >= (std::uint64_t{1} << (7 * length))) {
        ++length;
    }
    // The marker lies just above the value bits and tells the reader the length: 127 is written as
    // 0xFF, 128 as 0x40 0x80.
    const std::uint64_t marker = std::uint64_t{1} << (7 * length);
    writeBigEndian(value | marker, length);
}

void BinaryWriter::writeString(std::string_view bytes)
{
    m_stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BinaryWriter::writeLengthPrefixedString(std::string_view bytes)
{
    // An oversized length throws here, before any byte of the string is written.
    writeVariableLengthInteger(bytes.size());
    writeString(bytes);
}

} // namespace Basalt
