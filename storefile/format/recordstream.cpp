/*
 * Lets a reader that works only on memory serve a stream: it drains the stream's buffer, runs
 * `read` on the bytes, then seeks back to the end of what was used.
 */
#include "storefile/format/recordstream.h"

#include "storefile/crypto/secretbytes.h"
#include "storefile/format/recordreader.h"

#include <ios>
#include <istream>
#include <streambuf>

namespace Io {

void readRecordFromStream(std::istream &stream, const std::function<void(RecordReader &)> &read)
{
    if (!stream) {
        throw std::ios_base::failure("The entry record ends early.");
    }
    std::streambuf &buffer = *stream.rdbuf();
    const auto start = buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    constexpr std::size_t piece = 64 * 1024;
    SecretBytes bytes;
    for (;;) {
        const auto size = bytes.size();
        bytes.resize(size + piece);
        // A short count need not mean the end, so only zero stops the loop.
        const auto got = buffer.sgetn(bytes.data() + size, static_cast<std::streamsize>(piece));
        bytes.resize(size + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    RecordReader reader({bytes.data(), bytes.size()});
    try {
        read(reader);
    } catch (const std::ios_base::failure &) {
        // Throws itself when the stream has exceptions enabled.
        stream.setstate(std::ios_base::eofbit | std::ios_base::failbit);
        throw;
    }
    // With a start of 100 and a 40-byte record, the next read begins at 140. A failed `read` never
    // gets here, so the buffer then stays where draining left it.
    if (start != std::streampos(std::streamoff(-1))) {
        buffer.pubseekpos(start + std::streamoff(reader.position()), std::ios_base::in);
    }
}

} // namespace Io
