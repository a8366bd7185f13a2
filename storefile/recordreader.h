#pragma once

#include "storefile/extendedbytes.h"
#include "storefile/memorystreams.h"
#include "storefile/textarena.h"
#include "storefile/treetext.h"
#include "support/binaryreader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace Io {

// Reads the pieces of entry and field records. A short read is a failure even on a stream without
// exceptions: the stream's failbit is set and std::ios_base::failure is thrown, so that a cut record
// never comes out as a shorter tree.
class RecordReader
{
public:
    explicit RecordReader(std::istream &stream);

    // The next byte, not consumed.
    std::uint8_t peekByte();
    std::uint8_t readByte();
    std::uint16_t readUInt16();
    std::uint32_t readUInt32();
    // A variable-length integer giving the length, then that many bytes.
    std::string readString();
    std::string readBytes(std::uint64_t count);
    // The same into `target`, whose contents mean nothing once a read failed.
    void readString(std::string &target);
    void readBytes(std::uint64_t count, std::string &target);
    // A length-prefixed string kept in texts(): `target` borrows it.
    void readText(TreeText &target);
    // Extended data: no bytes leave it without a string of its own.
    void readBytes(std::uint64_t count, ExtendedBytes &target);

    // Adds the entries or fields that a record declares to the totals of this reader's records;
    // beyond RecordLayout::maximumEntries or maximumFields they fail with Io::ParsingException.
    void declareEntries(std::uint64_t count);
    void declareFields(std::uint64_t count);

    // Where readText keeps what it reads: an entry read with this reader holds a share of it.
    TextArena &texts() { return m_texts; }

    // For a reader on memory, the bytes not read yet (none for a stream), and taking `count` of them
    // (at most all): a record reader may take a whole common record in one step, and falls back to
    // the reads above, from the record's start, for anything else.
    std::string_view unreadMemory() const
    {
        return m_memory ? std::string_view(m_memory->current(), m_memory->available()) : std::string_view();
    }
    void consume(std::size_t count) { m_memory->skip(count); }
    // Within such bytes: the text whose one-byte length (below 128) stands at `offset`, when all of
    // it is there, or nothing; and the big-endian u32 at `offset`, which the caller has checked is there.
    static std::optional<std::string_view> shortTextAt(std::string_view bytes, std::size_t offset);
    static std::uint32_t uint32At(std::string_view bytes, std::size_t offset);

    // For a reader on memory: the bytes read so far, and moving on to a later position.
    bool readsMemory() const { return m_memory != nullptr; }
    std::size_t position() const { return m_memory->position(); }
    void skipTo(std::size_t position) { m_memory->skip(position - m_memory->position()); }

private:
    // Longer strings go through the binary reader, which allocates only for bytes that are there.
    static constexpr std::uint64_t directStringLength = 4096;

    // Records are read a few bytes at a time, millions of them for a large store: straight from the
    // stream's buffer, without the stream's per-call sentry, and from memory (the common case)
    // without leaving this header, so that the record readers inline it.
    void readRaw(unsigned char *data, std::size_t count);
    void readRawFromStream(unsigned char *data, std::size_t count);
    std::uint8_t peekFromStream();
    void readBytesFromStream(std::uint64_t count, std::string &target);
    // The next `count` bytes of m_memory, consumed.
    const char *takeFromMemory(std::size_t count);
    [[noreturn]] void failShortRead();
    [[noreturn]] void failFromMemory();
    void readStringWithLongLength(std::string &target);
    void readTextSlowly(TreeText &target);
    void checkStream();

    std::istream &m_stream;
    Basalt::BinaryReader m_reader;
    // Set when the stream reads from memory (a plain payload): the bytes are then taken from there
    // directly. The stream's state is checked when the reader is made and after every read through
    // the stream; reading from the buffer leaves it alone, except for a short read.
    MemoryInputBuffer *m_memory = nullptr;
    TextArena m_texts;
    std::uint64_t m_declaredEntries = 0;
    std::uint64_t m_declaredFields = 0;
};

inline const char *RecordReader::takeFromMemory(std::size_t count)
{
    if (m_memory->available() < count) {
        failFromMemory();
    }
    const char *bytes = m_memory->current();
    m_memory->skip(count);
    return bytes;
}

inline void RecordReader::readRaw(unsigned char *data, std::size_t count)
{
    if (m_memory) {
        std::memcpy(data, takeFromMemory(count), count);
        return;
    }
    readRawFromStream(data, count);
}

inline std::uint8_t RecordReader::peekByte()
{
    if (m_memory) {
        if (m_memory->available() == 0) {
            failShortRead();
        }
        return static_cast<std::uint8_t>(*m_memory->current());
    }
    return peekFromStream();
}

inline std::uint8_t RecordReader::readByte()
{
    unsigned char byte = 0;
    readRaw(&byte, 1);
    return byte;
}

inline std::uint16_t RecordReader::readUInt16()
{
    unsigned char bytes[2];
    readRaw(bytes, sizeof bytes);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

inline std::uint32_t RecordReader::uint32At(std::string_view bytes, std::size_t offset)
{
    const auto byte = [&](std::size_t index) {
        return static_cast<std::uint32_t>(std::uint8_t(bytes[offset + index]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

inline std::uint32_t RecordReader::readUInt32()
{
    char bytes[4];
    readRaw(reinterpret_cast<unsigned char *>(bytes), sizeof bytes);
    return uint32At({bytes, sizeof bytes}, 0);
}

inline std::optional<std::string_view> RecordReader::shortTextAt(std::string_view bytes, std::size_t offset)
{
    if (offset >= bytes.size()) {
        return std::nullopt;
    }
    const auto first = static_cast<std::uint8_t>(bytes[offset]);
    const std::size_t length = first & 0x7Fu;
    if (!(first & 0x80) || bytes.size() - offset - 1 < length) {
        return std::nullopt;
    }
    return bytes.substr(offset + 1, length);
}

inline void RecordReader::readString(std::string &target)
{
    const auto first = peekByte();
    if (first & 0x80) {
        // A length below 128, as for nearly every label, name and value: one byte.
        readByte();
        readBytes(first & 0x7Fu, target);
        return;
    }
    readStringWithLongLength(target);
}

inline void RecordReader::readText(TreeText &target)
{
    // The length byte and the bytes in one step; a long text, or one cut short, goes the slow way.
    if (const auto text = shortTextAt(unreadMemory(), 0)) {
        m_memory->skip(1 + text->size());
        target.borrow(m_texts.keep(*text));
        return;
    }
    readTextSlowly(target);
}

inline void RecordReader::readBytes(std::uint64_t count, std::string &target)
{
    if (count <= directStringLength && m_memory) {
        const auto length = static_cast<std::size_t>(count);
        target.assign(takeFromMemory(length), length);
        return;
    }
    readBytesFromStream(count, target);
}

} // namespace Io
