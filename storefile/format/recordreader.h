#pragma once

#include "storefile/texts/heldtexts.h"
#include "storefile/texts/textarena.h"
#include "storefile/tree/extendedbytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace Io {

class PlainBuffer;

// A cursor over entry and field records in memory: a store's plain payload, or the bytes of one
// entry. A read past the end fails with std::ios_base::failure, so that a cut record never comes out
// as a shorter tree.
class RecordReader
{
public:
    explicit RecordReader(std::string_view bytes);
    // Over `plain` from `offset` on, wiping and handing back the bytes behind the cursor as it moves
    // on (PlainBuffer::releaseBefore), so that the payload and the tree read from it are never
    // resident in full at the same time.
    RecordReader(PlainBuffer &plain, std::size_t offset);
    RecordReader(const RecordReader &) = delete;
    RecordReader &operator=(const RecordReader &) = delete;

    // The next byte, not consumed.
    std::uint8_t peekByte();
    std::uint8_t readByte();
    std::uint16_t readUInt16();
    std::uint32_t readUInt32();
    // The next `count` bytes, valid until the next read.
    std::string_view readBytes(std::uint64_t count);
    // A length-prefixed string (a variable-length integer, then that many bytes) kept in this
    // reader's arena: the text `index` of `target` then borrows it.
    template <std::size_t Count>
    void readText(HeldTexts<Count> &target, std::size_t index);
    // Extended data: no bytes leave it without a string of its own.
    void readBytes(std::uint64_t count, ExtendedBytes &target);

    // Adds the entries or fields that a record declares to the totals of this reader's records;
    // beyond RecordLayout::maximumEntries or maximumFields they fail with Io::ParsingException.
    void declareEntries(std::uint64_t count);
    void declareFields(std::uint64_t count);

    // Bytes read so far.
    std::size_t position() const { return static_cast<std::size_t>(m_current - m_begin); }

private:
    // The text whose one-byte length (below 128) stands first in `bytes`, when all of it is there.
    static std::optional<std::string_view> shortTextAt(std::string_view bytes);
    static std::uint32_t uint32At(const char *bytes);
    // The length of a text, a variable-length integer.
    std::uint64_t readLength();
    // The next `count` bytes, consumed.
    const char *take(std::size_t count)
    {
        if (static_cast<std::size_t>(m_end - m_current) < count) {
            failShortRead();
        }
        const char *const bytes = m_current;
        advance(count);
        return bytes;
    }
    void advance(std::size_t count)
    {
        // The bytes behind the cursor go back before it moves: those being passed over are still
        // the caller's to read.
        if (m_release && position() >= m_nextRelease) {
            releaseBehind();
        }
        m_current += count;
    }
    // Copies the next room.size() bytes there, handing back the bytes behind as it goes: a text as
    // large as the payload must not be resident twice.
    void takeInto(std::span<char> room);
    void releaseBehind();
    [[noreturn]] void failShortRead();

    const char *m_begin;
    const char *m_current;
    const char *m_end;
    PlainBuffer *m_release = nullptr;
    std::size_t m_releaseOffset = 0;
    std::size_t m_nextRelease = 0;
    TextArena m_texts;
    std::uint64_t m_declaredEntries = 0;
    std::uint64_t m_declaredFields = 0;
};

inline std::uint8_t RecordReader::peekByte()
{
    if (m_current == m_end) {
        failShortRead();
    }
    return static_cast<std::uint8_t>(*m_current);
}

inline std::uint8_t RecordReader::readByte()
{
    return static_cast<std::uint8_t>(*take(1));
}

inline std::uint16_t RecordReader::readUInt16()
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(take(2));
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline std::uint32_t RecordReader::uint32At(const char *bytes)
{
    const auto byte = [&](std::size_t index) { return static_cast<std::uint32_t>(std::uint8_t(bytes[index])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

inline std::uint32_t RecordReader::readUInt32()
{
    return uint32At(take(4));
}

inline std::optional<std::string_view> RecordReader::shortTextAt(std::string_view bytes)
{
    if (bytes.empty()) {
        return std::nullopt;
    }
    const auto first = static_cast<std::uint8_t>(bytes[0]);
    const std::size_t length = first & 0x7Fu;
    if (!(first & 0x80) || bytes.size() - 1 < length) {
        return std::nullopt;
    }
    return bytes.substr(1, length);
}

inline std::string_view RecordReader::readBytes(std::uint64_t count)
{
    if (count > static_cast<std::uint64_t>(m_end - m_current)) {
        failShortRead();
    }
    const auto length = static_cast<std::size_t>(count);
    return {take(length), length};
}

template <std::size_t Count>
void RecordReader::readText(HeldTexts<Count> &target, std::size_t index)
{
    // A length below 128, as for nearly every label, name and value: the length byte and the bytes
    // in one step.
    if (const auto text = shortTextAt({m_current, static_cast<std::size_t>(m_end - m_current)})) {
        advance(1 + text->size());
        target.keep(index, m_texts, *text);
        return;
    }
    const auto length = readLength();
    // Checked before the room is taken: a length is only as good as the bytes behind it.
    if (length > static_cast<std::uint64_t>(m_end - m_current)) {
        failShortRead();
    }
    takeInto(target.keepRoom(index, m_texts, static_cast<std::size_t>(length)));
}

} // namespace Io
