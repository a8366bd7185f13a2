#include "storefile/compression.h"
#include "storefile/parsingexception.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The compressed layer of `plain`, with its size prefix replaced by `storedSize`.
std::string layerClaiming(const std::string &plain, std::uint64_t storedSize)
{
    auto layer = asString(Io::compressPayload(plain.data(), plain.size()));
    for (int i = 0; i != 8; ++i) {
        layer[static_cast<std::size_t>(i)] = static_cast<char>(storedSize >> (8 * i));
    }
    return layer;
}

std::string decompressed(const std::string &layer)
{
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
    const struct
    {
        const char *name;
        std::string layer;
        std::string expected;
    } cases[] = {
        {"exact size", exact, plain},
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

// A megabyte that claims a gigabyte must not get one: the buffer follows what really comes out.
TEST(CompressionTest, ALyingStoredSizeCostsNoMemory)
{
    std::string noise(1 << 20, '\0');
    std::mt19937 engine(7);
    for (auto &byte : noise) {
        byte = static_cast<char>(engine());
    }
    const auto layer = layerClaiming(noise, 1'000'000'000u);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool same = asString(Io::decompressPayload(layer.data(), layer.size())) == noise;
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        ::_exit(!same ? 1 : grownMiB > 256 ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "wrong plain bytes";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the claimed size was allocated";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
