#include "storefile/tree/accountentry.h"

#include "storefile/format/recordlayout.h"
#include "storefile/format/recordreader.h"
#include "storefile/format/recordstream.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/nodeentry.h"

#include "support/binarywriter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace Io {

namespace {
using RecordLayout::accountMarker;
using RecordLayout::reservedFields;
constexpr auto plainVersion = RecordLayout::accountPlainVersion;
constexpr auto extendedVersion = RecordLayout::accountExtendedVersion;
} // namespace

AccountEntry::AccountEntry() = default;

AccountEntry::AccountEntry(std::string_view label, NodeEntry *parent)
    : Entry(label, parent)
{}

AccountEntry::AccountEntry(RecordReader &reader)
{
    readRecord(reader);
}

AccountEntry::AccountEntry(std::istream &stream)
{
    readRecordFromStream(stream, [this](RecordReader &reader) { readRecord(reader); });
}

std::uint32_t AccountEntry::readHeader(RecordReader &reader, std::uint8_t version)
{
    reader.readText(m_label, 0);
    if (version == extendedVersion) {
        reader.readBytes(reader.readUInt16(), m_extendedData);
    }
    return reader.readUInt32();
}

void AccountEntry::readRecord(RecordReader &reader)
{
    const auto version = reader.readByte();
    if (!(version & accountMarker)) {
        throw ParsingException("Account entry expected.");
    }
    if (version > extendedVersion) {
        throw ParsingException("Entry version not supported.");
    }
    auto fieldsLeft = readHeader(reader, version);
    reader.declareFields(fieldsLeft);
    // The count is unchecked: only a few fields are reserved ahead of their records, which saves the
    // vector's regrowth for ordinary accounts; more fields cost memory only once they are there.
    m_fields.reserve(std::min<std::uint32_t>(fieldsLeft, reservedFields));
    for (; fieldsLeft > 0; --fieldsLeft) {
        m_fields.emplace_back(this);
        m_fields.back().readRecord(reader);
    }
}

AccountEntry::AccountEntry(const AccountEntry &other)
    : Entry()
{
    // One block for all of its texts.
    TextArena texts(other.textSize());
    copyContents(other, texts);
}

AccountEntry::AccountEntry(const AccountEntry &other, TextArena &texts)
{
    copyContents(other, texts);
}

void AccountEntry::copyContents(const AccountEntry &other, TextArena &texts)
{
    copyLabel(other, texts);
    m_fields.reserve(other.m_fields.size());
    for (const auto &source : other.m_fields) {
        auto &field = m_fields.emplace_back(this);
        field.m_texts.keep(Field::nameText, texts, source.name());
        field.m_texts.keep(Field::valueText, texts, source.value());
        field.setType(source.type());
        field.m_extendedData = source.m_extendedData;
    }
}

std::size_t AccountEntry::textSize() const
{
    auto size = label().size();
    for (const auto &field : m_fields) {
        size += field.name().size() + field.value().size();
    }
    return size;
}

AccountEntry::~AccountEntry() = default;

void AccountEntry::serialize(std::ostream &stream) const
{
    if (extendedData().size() > RecordLayout::maximumExtendedData) {
        throw std::runtime_error("Extended data of an entry exceeds maximum size.");
    }
    if (m_fields.size() > RecordLayout::maximumChildCount) {
        throw std::runtime_error("Account has too many fields.");
    }
    Basalt::BinaryWriter writer(&stream);
    writer.writeUInt8(extendedData().empty() ? plainVersion : extendedVersion);
    writer.writeLengthPrefixedString(label());
    if (!extendedData().empty()) {
        writer.writeUInt16BE(static_cast<std::uint16_t>(extendedData().size()));
        writer.writeString(extendedData());
    }
    writer.writeUInt32BE(static_cast<std::uint32_t>(m_fields.size()));
    for (const auto &field : m_fields) {
        field.serialize(stream);
    }
}

std::unique_ptr<Entry> AccountEntry::clone() const
{
    return std::make_unique<AccountEntry>(*this);
}

void AccountEntry::collectStatistics(EntryStatistics &statistics) const
{
    ++statistics.accountCount;
    statistics.fieldCount += m_fields.size();
}

} // namespace Io
