#pragma once

#include "storefile/texts/heldtexts.h"
#include "storefile/tree/extendedbytes.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Io {

class AccountEntry;
class RecordReader;

// Kind of a field; stored as one byte.
enum class FieldType : int
{
    Normal = 0,
    Password = 1,
};

// One name and value of an account. A plain value type held by value in AccountEntry::fields().
class Field
{
public:
    explicit Field(AccountEntry *tiedAccount, std::string_view name = {}, std::string_view value = {});
    // Reads one field record; throws ParsingException for a version or type it does not know and
    // passes on the failures of the stream (see readRecordFromStream).
    Field(AccountEntry *tiedAccount, std::istream &stream);
    // Copies share the bytes of name and value when those lie in an arena.
    Field(const Field &other) = default;
    Field(Field &&other) noexcept = default;
    Field &operator=(const Field &other) = default;
    Field &operator=(Field &&other) noexcept = default;
    ~Field() = default;

    std::string_view name() const { return m_texts[nameText]; }
    void setName(std::string_view name) { m_texts.assign(nameText, name); }
    std::string_view value() const { return m_texts[valueText]; }
    void setValue(std::string_view value) { m_texts.assign(valueText, value); }
    FieldType type() const { return static_cast<FieldType>(m_tiedAccountAndType & typeBit); }
    void setType(FieldType type)
    {
        m_tiedAccountAndType = (m_tiedAccountAndType & ~typeBit) | (static_cast<std::uintptr_t>(type) & typeBit);
    }
    AccountEntry *tiedAccount() { return reinterpret_cast<AccountEntry *>(m_tiedAccountAndType & ~typeBit); }
    const AccountEntry *tiedAccount() const
    {
        return reinterpret_cast<const AccountEntry *>(m_tiedAccountAndType & ~typeBit);
    }
    // Bytes kept with the record, never interpreted; they only ever come from a file.
    const std::string &extendedData() const { return m_extendedData.bytes(); }
    std::string &extendedData() { return m_extendedData.bytes(); }
    void setExtendedData(const std::string &extendedData) { m_extendedData.assign(extendedData); }

    void serialize(std::ostream &stream) const;

private:
    friend class AccountEntry;

    static constexpr std::size_t nameText = 0;
    static constexpr std::size_t valueText = 1;

    // Name and value stay in the reader's arena.
    void readRecord(RecordReader &reader);
    void tieTo(AccountEntry *account)
    {
        m_tiedAccountAndType = reinterpret_cast<std::uintptr_t>(account) | (m_tiedAccountAndType & typeBit);
    }

    // The type (Normal 0, Password 1) lives in the lowest bit of the tied account's address, which is
    // always clear: a large store holds millions of fields, and each is a word smaller this way.
    static constexpr std::uintptr_t typeBit = 1;

    HeldTexts<2> m_texts;
    std::uintptr_t m_tiedAccountAndType = 0;
    ExtendedBytes m_extendedData;
};

} // namespace Io
