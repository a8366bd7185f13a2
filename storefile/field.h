#pragma once

#include <iosfwd>
#include <string>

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
    explicit Field(AccountEntry *tiedAccount, const std::string &name = std::string(),
                   const std::string &value = std::string());
    // Reads one field record; throws ParsingException for a version or type it does not know and
    // passes on the failures of the stream and of the binary reader.
    Field(AccountEntry *tiedAccount, std::istream &stream);

    const std::string &name() const { return m_name; }
    void setName(const std::string &name) { m_name = name; }
    const std::string &value() const { return m_value; }
    void setValue(const std::string &value) { m_value = value; }
    FieldType type() const { return m_type; }
    void setType(FieldType type) { m_type = type; }
    AccountEntry *tiedAccount() { return m_tiedAccount; }
    const AccountEntry *tiedAccount() const { return m_tiedAccount; }
    // Bytes kept with the record, never interpreted; they only ever come from a file.
    const std::string &extendedData() const { return m_extendedData; }
    std::string &extendedData() { return m_extendedData; }
    void setExtendedData(const std::string &extendedData) { m_extendedData = extendedData; }

    void serialize(std::ostream &stream) const;

private:
    friend class AccountEntry;

    void readRecord(RecordReader &reader);

    std::string m_name;
    std::string m_value;
    FieldType m_type = FieldType::Normal;
    AccountEntry *m_tiedAccount = nullptr;
    std::string m_extendedData;
};

} // namespace Io
