#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace Basalt {

// How many bytes (1 to 8) a variable-length unsigned integer takes whose first byte is `first` (not
// 0): the leading zero bits of the first byte count the bytes that follow. The value bits of the
// first byte are those below its marker bit, variableLengthIntegerMarker(size).
constexpr std::size_t variableLengthIntegerSize(unsigned char first)
{
    std::size_t size = 1;
    for (unsigned marker = 0x80; !(first & marker); marker >>= 1) {
        ++size;
    }
    return size;
}

constexpr unsigned char variableLengthIntegerMarker(std::size_t size)
{
    return static_cast<unsigned char>(0x80u >> (size - 1));
}

// Reads fixed-width integers, variable-length unsigned integers, strings and CRC-32 checksums from an
// input stream. Read failures are the stream's own: with exceptions enabled a short read throws
// std::ios_base::failure, otherwise the stream's state records it and the bytes that could not be
// read count as zero.
class BinaryReader
{
public:
    explicit BinaryReader(std::istream *stream = nullptr, bool ownsStream = false);
    ~BinaryReader();
    BinaryReader(const BinaryReader &) = delete;
    BinaryReader &operator=(const BinaryReader &) = delete;

    std::istream *stream() const { return m_stream; }
    bool ownsStream() const { return m_ownsStream; }
    // Deletes the current stream when it is owned (unless it is the new stream itself); ownership of
    // a null stream is never recorded.
    void setStream(std::istream *stream, bool ownsStream = false);

    std::uint8_t readUInt8();
    std::uint16_t readUInt16BE();
    std::uint16_t readUInt16LE();
    std::uint32_t readUInt32BE();
    std::uint32_t readUInt32LE();
    std::uint64_t readUInt64BE();
    std::uint64_t readUInt64LE();

    // Throws ConversionException for a first byte of zero, consuming nothing. Longer forms than
    // needed are accepted.
    std::uint64_t readVariableLengthInteger();
    // Reads exactly length bytes. Memory grows only with bytes the stream actually delivers, so a
    // length beyond the end is a short read, never a huge allocation; the result then holds the
    // bytes that were there.
    std::string readString(std::uint64_t length);
    // A variable-length integer followed by that many bytes.
    std::string readLengthPrefixedString();
    // Stops after the terminator (consumed, not stored) or once maxLength bytes are read.
    std::string readTerminatedString(std::size_t maxLength, std::uint8_t terminator);
    // Reads up to the terminator and consumes it.
    std::string readTerminatedString(std::uint8_t terminator = 0);

    // Both leave the read position where it was; -1 when the stream can not seek.
    std::istream::pos_type streamSize();
    std::istream::pos_type bytesRemaining();

    std::uint32_t readCrc32(std::uint64_t count);
    // Polynomial 0x04C11DB7, not reflected, initial value 0, no final XOR (the Ogg page checksum).
    static std::uint32_t computeCrc32(const std::uint8_t *buffer, std::size_t length);
    static std::uint32_t updateCrc32(std::uint32_t crc, const std::uint8_t *buffer, std::size_t length);

private:
    void readIntoScratch(std::size_t count);
    std::uint64_t scratchBigEndian(std::size_t count) const;
    std::uint64_t scratchLittleEndian(std::size_t count) const;

    std::istream *m_stream;
    bool m_ownsStream;
    unsigned char m_scratch[8] = {};
};

} // namespace Basalt
