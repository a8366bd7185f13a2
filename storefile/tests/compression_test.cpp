#include "storefile/format/compression.h"
#include "storefile/parsingexception.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string asString(const Io::SecretBytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string asString(const Io::PlainBuffer &bytes)
{
    return std::string(bytes.data(), bytes.size());
}

// The compressed layer of `plain`, with its size prefix replaced by `storedSize`.
std::string layerClaiming(const std::string &plain, std::uint64_t storedSize)
{
    auto layer = asString(Io::compressPayload(plain.data(), plain.size()));
    for (int i = 0; i != 8; ++i) {
        // The cast keeps the lowest byte of the shifted size, so the least significant byte comes
        // first: 300 is stored as 44, 1 and six zeros.
        layer[static_cast<std::size_t>(i)] = static_cast<char>(storedSize >> (8 * i));
    }
    return layer;
}

std::string decompressed(const std::string &layer)
{
    // Only a ParsingException becomes text; an exception of another type leaves the helper and
    // fails the test.
    try {
        return asString(Io::decompressPayload(layer.data(), layer.size()));
    } catch (const Io::ParsingException &error) {
        return std::string("error: ") + error.what();
    }
}

TEST(CompressionTest, StoredSizeDecidesOnlyWhetherThePlainBytesFit)
{
    const std::string plain = "accounts and their secrets, accounts and their secrets";
    const auto exact = layerClaiming(plain, plain.size());
    // The plain text is 54 bytes long, so the claimed sizes 154 and 53 lie on either side of what
    // is needed. A zlib stream ends in a 4-byte checksum, so cutting 5 bytes also takes the last
    // byte of the compressed data.
    const struct
    {
        const char *name;
        std::string layer;
        std::string expected;
    } cases[] = {
        {"exact size", exact, plain},
        {"a little larger than the plain bytes", layerClaiming(plain, plain.size() + 100), plain},
        {"larger than the plain bytes", layerClaiming(plain, 4'000'000'000u), plain},
        {"one byte short", layerClaiming(plain, plain.size() - 1),
         "error: Decompressing failed. The destination buffer was too small."},
        // zlib's uncompress counts output into a zero-sized buffer as corrupt data.
        {"zero", layerClaiming(plain, 0), "error: Decompressing failed. The input data was corrupted or incomplete."},
        // With every plain byte out and the buffer full, uncompress blames the buffer.
        {"stream cut short", exact.substr(0, exact.size() - 5),
         "error: Decompressing failed. The destination buffer was too small."},
        {"stream cut short with room left", layerClaiming(plain, 100).substr(0, exact.size() - 5),
         "error: Decompressing failed. The input data was corrupted or incomplete."},
        {"no stream at all", exact.substr(0, 8),
         "error: Decompressing failed. The input data was corrupted or incomplete."},
        {"not a zlib stream", exact.substr(0, 8) + "garbage!",
         "error: Decompressing failed. The input data was corrupted or incomplete."},
        {"bytes after the stream", exact + "trailing", plain},
        {"a stream of nothing", layerClaiming("", 16), "error: Decompressed buffer is empty."},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(decompressed(testCase.layer), testCase.expected) << testCase.name;
    }
}

// Several megabytes of what a store holds, of noise and of one repeated byte (which compresses far
// beyond the ratio up to which the stored size is trusted): zlib's uncompress and inflate give back
// every byte of what we write, and so does our own reader.
TEST(CompressionTest, ZlibReadsWhatIsWritten)
{
    // A fixed seed gives the same records and noise on every run, so a failure can be repeated.
    std::mt19937 engine(11);
    std::string records;
    while (records.size() < 3'000'000) {
        records += "\x80\x8Email account " + std::to_string(engine() % 100000) + "\x00\x00\x00\x04";
        records += "\x00\x89user name\x96"
                   "alice.mail" +
                   std::to_string(engine() % 1000) + "@example.com\x00";
        records += "\x00\x88password\x94";
        for (int i = 0; i != 20; ++i) {
            // Gives characters from '!' (33) to 'z' (33 + 89 = 122), random enough to compress
            // poorly.
            records += static_cast<char>('!' + engine() % 90);
        }
        records += "\x01";
    }
    std::string noise(1 << 20, '\0');
    for (auto &byte : noise) {
        byte = static_cast<char>(engine());
    }
    const struct
    {
        const char *name;
        std::string plain;
    } cases[] = {{"store records", records}, {"noise", noise}, {"one repeated byte", std::string(5'000'000, 'x')}};
    for (const auto &testCase : cases) {
        const auto layer = asString(Io::compressPayload(testCase.plain.data(), testCase.plain.size()));
        ASSERT_GT(layer.size(), 8u) << testCase.name;
        // zlib knows nothing of the size prefix, so its functions get the layer from byte 8 on.
        const auto stream = layer.substr(8);

        std::string viaUncompress(testCase.plain.size(), '\0');
        // Goes in as the room in the buffer and comes back as the bytes written; the resize below
        // then lets a short result show up as a difference.
        uLongf size = viaUncompress.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(viaUncompress.data()), &size,
                             reinterpret_cast<const Bytef *>(stream.data()), stream.size()),
                  Z_OK)
            << testCase.name;
        viaUncompress.resize(size);
        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both strings, megabytes long, when
        // they differ.
        EXPECT_TRUE(viaUncompress == testCase.plain) << testCase.name;

        // inflate a few kilobytes at a time, as a streaming reader does.
        z_stream zstream{};
        // The zeroed structure leaves the allocator pointers null, which makes zlib use its own;
        // next_in and avail_in must be set before the first inflate call.
        ASSERT_EQ(inflateInit(&zstream), Z_OK);
        zstream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.data()));
        zstream.avail_in = static_cast<uInt>(stream.size());
        std::string viaInflate;
        int status = Z_OK;
        // Ends on any status but Z_OK: Z_STREAM_END for a complete stream, or an error such as
        // Z_BUF_ERROR when the input runs out early, so a cut stream can not loop for ever.
        while (status == Z_OK) {
            char chunk[4096];
            zstream.next_out = reinterpret_cast<Bytef *>(chunk);
            zstream.avail_out = sizeof chunk;
            status = inflate(&zstream, Z_NO_FLUSH);
            // avail_out is the room left over: with 96 of 4096 bytes unused, 4000 are appended.
            // The last chunk is usually a partial one.
            viaInflate.append(chunk, sizeof chunk - zstream.avail_out);
        }
        inflateEnd(&zstream);
        EXPECT_EQ(status, Z_STREAM_END) << testCase.name;
        EXPECT_TRUE(viaInflate == testCase.plain) << testCase.name;

        EXPECT_TRUE(decompressed(layer) == testCase.plain) << testCase.name;
    }
}

// A megabyte that claims a gigabyte must not get one: the buffer follows what really comes out.
TEST(CompressionTest, ALyingStoredSizeCostsNoMemory)
{
    std::string noise(1 << 20, '\0');
    std::mt19937 engine(7);
    for (auto &byte : noise) {
        byte = static_cast<char>(engine());
    }
    const auto layer = layerClaiming(noise, 1'000'000'000u);
    // ru_maxrss is a peak that does not fall again, so the reading is done in a process of its
    // own, where the growth between two readings belongs to this one call.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool same = asString(Io::decompressPayload(layer.data(), layer.size())) == noise;
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // Linux reports ru_maxrss in KiB, so this gives MiB. The claimed 1,000,000,000 bytes are
        // about 953 MiB, far above the limit of 256, while the real megabyte stays far below it.
        // The result travels in the exit code: 1 for wrong bytes, 2 for too much memory, 0 for
        // success.
        const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        ::_exit(!same ? 1 : grownMiB > 256 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit; a child ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "wrong plain bytes";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the claimed size was allocated";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The compressor's state is the one thing compressing allocates besides the output: without it the
// save lacks memory, which the front ends report as such, not as a compression fault.
TEST(CompressionTest, ACompressorWithoutMemoryIsBadAlloc)
{
    libdeflate_set_memory_allocator([](std::size_t) -> void * { return nullptr; }, std::free);
    const std::string plain = "accounts";
    EXPECT_THROW(Io::compressPayload(plain.data(), plain.size()), std::bad_alloc);
    libdeflate_set_memory_allocator(std::malloc, std::free);
    EXPECT_EQ(decompressed(asString(Io::compressPayload(plain.data(), plain.size()))), plain);
}

} // namespace
