#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

namespace Basalt {

// Stores value as 8 big-endian bytes.
void bigEndianBytes(std::uint64_t value, unsigned char (&destination)[8]);

// The largest value a variable-length unsigned integer can hold (2^56 - 1).
inline constexpr std::uint64_t maxVariableLengthInteger = 0xFFFFFFFFFFFFFFull;

// Writes fixed-width integers, variable-length unsigned integers and strings to an output stream.
// Write failures are the stream's own.
class BinaryWriter
{
public:
    explicit BinaryWriter(std::ostream *stream = nullptr, bool ownsStream = false);
    ~BinaryWriter();
    BinaryWriter(const BinaryWriter &) = delete;
    BinaryWriter &operator=(const BinaryWriter &) = delete;

    std::ostream *stream() const { return m_stream; }
    bool ownsStream() const { return m_ownsStream; }
    // Deletes the current stream when it is owned (unless it is the new stream itself); ownership of
    // a null stream is never recorded.
    void setStream(std::ostream *stream, bool ownsStream = false);

    void writeUInt8(std::uint8_t value);
    void writeUInt16BE(std::uint16_t value);
    void writeUInt16LE(std::uint16_t value);
    void writeUInt32BE(std::uint32_t value);
    void writeUInt32LE(std::uint32_t value);
    void writeUInt64BE(std::uint64_t value);
    void writeUInt64LE(std::uint64_t value);

    // Always the shortest form; throws ConversionException above maxVariableLengthInteger, writing
    // nothing.
    void writeVariableLengthInteger(std::uint64_t value);
    // The bytes unchanged, without a length.
    void writeString(std::string_view bytes);
    // The length as a variable-length integer, then the bytes.
    void writeLengthPrefixedString(std::string_view bytes);

private:
    void writeBigEndian(std::uint64_t value, std::size_t count);
    void writeLittleEndian(std::uint64_t value, std::size_t count);

    std::ostream *m_stream;
    bool m_ownsStream;
    unsigned char m_scratch[8] = {};
};

} // namespace Basalt
