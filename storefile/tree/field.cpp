#include "storefile/tree/field.h"

#include "storefile/format/recordlayout.h"
#include "storefile/format/recordreader.h"
#include "storefile/format/recordstream.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/accountentry.h"

#include "support/binarywriter.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace Io {

namespace {
constexpr auto plainVersion = RecordLayout::fieldPlainVersion;
constexpr auto extendedVersion = RecordLayout::fieldExtendedVersion;
} // namespace

Field::Field(AccountEntry *tiedAccount, std::string_view name, std::string_view value)
    : m_texts({name, value})
    , m_tiedAccountAndType(reinterpret_cast<std::uintptr_t>(tiedAccount))
{
    static_assert(alignof(AccountEntry) > typeBit);
}

Field::Field(AccountEntry *tiedAccount, std::istream &stream)
    : m_tiedAccountAndType(reinterpret_cast<std::uintptr_t>(tiedAccount))
{
    readRecordFromStream(stream, [this](RecordReader &reader) { readRecord(reader); });
}

void Field::readRecord(RecordReader &reader)
{
    const auto version = reader.readByte();
    if (version > extendedVersion) {
        throw ParsingException("Field version is not supported.");
    }
    reader.readText(m_texts, nameText);
    reader.readText(m_texts, valueText);
    const auto type = reader.readByte();
    if (type > static_cast<std::uint8_t>(FieldType::Password)) {
        throw ParsingException("Field type is not supported.");
    }
    setType(static_cast<FieldType>(type));
    if (version == extendedVersion) {
        reader.readBytes(reader.readUInt16(), m_extendedData);
    }
}

void Field::serialize(std::ostream &stream) const
{
    if (m_extendedData.size() > RecordLayout::maximumExtendedData) {
        throw std::runtime_error("Extended data of a field exceeds maximum size.");
    }
    Basalt::BinaryWriter writer(&stream);
    writer.writeUInt8(m_extendedData.empty() ? plainVersion : extendedVersion);
    writer.writeLengthPrefixedString(name());
    writer.writeLengthPrefixedString(value());
    writer.writeUInt8(static_cast<std::uint8_t>(type()));
    if (!m_extendedData.empty()) {
        writer.writeUInt16BE(static_cast<std::uint16_t>(m_extendedData.size()));
        writer.writeString(m_extendedData.bytes());
    }
}

} // namespace Io
