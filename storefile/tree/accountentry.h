#pragma once

#include "storefile/tree/entry.h"
#include "storefile/tree/field.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Io {

class NodeEntry;
class RecordReader;

// An account: owns its fields by value, in display order.
class AccountEntry : public Entry
{
public:
    AccountEntry();
    // Appended as the last child of `parent` when that is not null.
    explicit AccountEntry(std::string_view label, NodeEntry *parent = nullptr);
    // Reads one account record with its fields; throws ParsingException for a malformed record and
    // passes on the failures of the reader.
    explicit AccountEntry(RecordReader &reader);
    // The same from a stream (see readRecordFromStream).
    explicit AccountEntry(std::istream &stream);
    // A detached copy; the copied fields are tied to the copy.
    AccountEntry(const AccountEntry &other);
    AccountEntry &operator=(const AccountEntry &) = delete;
    ~AccountEntry() override;

    EntryType type() const override { return EntryType::Account; }
    void serialize(std::ostream &stream) const override;
    std::unique_ptr<Entry> clone() const override;
    void collectStatistics(EntryStatistics &statistics) const override;

    const std::vector<Field> &fields() const { return m_fields; }
    std::vector<Field> &fields() { return m_fields; }

private:
    friend class NodeEntry;

    // A detached copy whose texts `texts` keeps, as a category's copy makes them.
    AccountEntry(const AccountEntry &other, TextArena &texts);
    void copyContents(const AccountEntry &other, TextArena &texts);
    // The bytes of the label, names and values.
    std::size_t textSize() const;

    // The body of the reading constructors; a category reads its accounts with its own reader.
    void readRecord(RecordReader &reader);
    // The label and, for the extended version, the extended data; gives the field count.
    std::uint32_t readHeader(RecordReader &reader, std::uint8_t version);

    std::vector<Field> m_fields;
};

// The entry as an account, or null when it is a category (or null itself).
inline AccountEntry *asAccount(Entry *entry)
{
    return entry && entry->type() == EntryType::Account ? static_cast<AccountEntry *>(entry) : nullptr;
}
inline const AccountEntry *asAccount(const Entry *entry)
{
    return entry && entry->type() == EntryType::Account ? static_cast<const AccountEntry *>(entry) : nullptr;
}

} // namespace Io
