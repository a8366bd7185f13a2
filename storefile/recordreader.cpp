#include "storefile/recordreader.h"

#include <ios>

namespace Io {

RecordReader::RecordReader(std::istream &stream)
    : m_stream(stream)
    , m_reader(&stream)
{}

std::uint8_t RecordReader::peekByte()
{
    const auto next = m_stream.peek();
    if (next == std::istream::traits_type::eof()) {
        m_stream.setstate(std::ios_base::failbit);
    }
    checkStream();
    return static_cast<std::uint8_t>(next);
}

std::uint8_t RecordReader::readByte()
{
    const auto value = m_reader.readUInt8();
    checkStream();
    return value;
}

std::uint16_t RecordReader::readUInt16()
{
    const auto value = m_reader.readUInt16BE();
    checkStream();
    return value;
}

std::uint32_t RecordReader::readUInt32()
{
    const auto value = m_reader.readUInt32BE();
    checkStream();
    return value;
}

std::string RecordReader::readString()
{
    const auto length = m_reader.readVariableLengthInteger();
    checkStream();
    return readBytes(length);
}

std::string RecordReader::readBytes(std::uint64_t count)
{
    auto bytes = m_reader.readString(count);
    checkStream();
    return bytes;
}

void RecordReader::checkStream()
{
    // A stream with exceptions enabled has thrown already.
    if (!m_stream) {
        throw std::ios_base::failure("The entry record ends early.");
    }
}

} // namespace Io
