#pragma once

#include "storefile/extendedbytes.h"
#include "support/binaryreader.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace Io {

class MemoryInputBuffer;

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
    // Extended data: no bytes leave it without a string of its own.
    void readBytes(std::uint64_t count, ExtendedBytes &target);

    // Adds the entries or fields that a record declares to the totals of this reader's records;
    // beyond RecordLayout::maximumEntries or maximumFields they fail with Io::ParsingException.
    void declareEntries(std::uint64_t count);
    void declareFields(std::uint64_t count);

private:
    // Records are read a few bytes at a time, millions of them for a large store: straight from the
    // stream's buffer, without the stream's per-call sentry.
    void readRaw(unsigned char *data, std::size_t count);
    void readRawFromStream(unsigned char *data, std::size_t count);
    // The next `count` bytes of m_memory, consumed.
    const char *takeFromMemory(std::size_t count);
    [[noreturn]] void failShortRead();
    void checkStream();

    std::istream &m_stream;
    Basalt::BinaryReader m_reader;
    // Set when the stream reads from memory (a plain payload): the bytes are then taken from there
    // directly. The stream's state is checked when the reader is made and after every read through
    // the stream; reading from the buffer leaves it alone, except for a short read.
    MemoryInputBuffer *m_memory = nullptr;
    std::uint64_t m_declaredEntries = 0;
    std::uint64_t m_declaredFields = 0;
};

} // namespace Io
