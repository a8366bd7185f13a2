#include "storefile/format/plainbuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::string text(const Io::PlainBuffer &buffer, std::size_t offset, std::size_t length)
{
    return std::string(buffer.data() + offset, length);
}

TEST(PlainBuffer, GrowsWithItsBytesAndStartsZeroed)
{
    Io::PlainBuffer buffer(5);
    EXPECT_EQ(text(buffer, 0, 5), std::string(5, '\0'));
    std::memcpy(buffer.data(), "hello", 5);
    buffer.resize(3u << 20);
    EXPECT_EQ(text(buffer, 0, 5), "hello");
    EXPECT_EQ(buffer.data()[(3u << 20) - 1], '\0');
    buffer.resize(2);
    EXPECT_EQ(buffer.size(), 2u);
    EXPECT_EQ(text(buffer, 0, 2), "he");

    Io::PlainBuffer moved(std::move(buffer));
    EXPECT_EQ(text(moved, 0, 2), "he");
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.data(), nullptr);
}

// A writer that overwrites what it grows keeps the bytes before it, on the heap and past it.
TEST(PlainBuffer, GrowingForOverwriteKeepsItsBytes)
{
    Io::PlainBuffer buffer(5);
    std::memcpy(buffer.data(), "hello", 5);
    for (const std::size_t size : {std::size_t{64} << 10, std::size_t{9} << 20}) {
        buffer.resizeForOverwrite(size);
        ASSERT_EQ(buffer.size(), size);
        EXPECT_EQ(text(buffer, 0, 5), "hello");
        std::memset(buffer.data() + 5, 'w', size - 5);
    }
    buffer.shrinkToWritten(7);
    EXPECT_EQ(text(buffer, 0, 7), "helloww");
}

// A payload that outgrows the heap moves to pages of its own, with its bytes.
TEST(PlainBuffer, GrowingPastTheHeapKeepsItsBytes)
{
    Io::PlainBuffer buffer(1u << 20);
    std::memset(buffer.data(), 'h', 1u << 20);
    buffer.resize(9u << 20);
    EXPECT_EQ(buffer.data()[0], 'h');
    EXPECT_EQ(buffer.data()[(1u << 20) - 1], 'h');
    EXPECT_EQ(buffer.data()[1u << 20], '\0');
    EXPECT_EQ(buffer.data()[(9u << 20) - 1], '\0');
    buffer.data()[(9u << 20) - 1] = 'm';
    buffer.resize(20u << 20);
    EXPECT_EQ(buffer.data()[0], 'h');
    EXPECT_EQ(buffer.data()[(9u << 20) - 1], 'm');
    EXPECT_EQ(buffer.data()[(20u << 20) - 1], '\0');
}

// A large buffer gives back whole huge pages only: never one that holds a byte at or after the offset.
TEST(PlainBuffer, LargeBufferReleasesWholeHugePages)
{
    constexpr std::size_t size = 16u << 20;
    constexpr std::size_t hugePage = 2u << 20;
    Io::PlainBuffer buffer(size);
    std::memset(buffer.data(), 's', size);
    constexpr std::size_t offset = 5u << 20;
    buffer.releaseBefore(offset);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    const auto boundary = static_cast<std::size_t>((address + offset) / hugePage * hugePage - address);
    ASSERT_GT(boundary, offset - hugePage);
    EXPECT_EQ(buffer.data()[0], '\0');
    EXPECT_EQ(buffer.data()[boundary - 1], '\0');
    EXPECT_EQ(buffer.data()[boundary], 's');
    EXPECT_EQ(buffer.data()[offset], 's');
}

// What the reader has passed reads as zeros afterwards, whole pages only; the rest is untouched.
TEST(PlainBuffer, ReleasingWipesOnlyWholePagesBehindTheOffset)
{
    constexpr std::size_t size = 1u << 20;
    Io::PlainBuffer buffer(size);
    std::memset(buffer.data(), 's', size);
    buffer.releaseBefore(100);
    EXPECT_EQ(buffer.data()[0], 's') << "no whole page behind the offset yet";
    buffer.releaseBefore(size / 2 + 100);
    EXPECT_EQ(buffer.data()[0], '\0');
    EXPECT_EQ(buffer.data()[size / 2 - 1], '\0');
    EXPECT_EQ(buffer.data()[size / 2 + 50], 's');
    EXPECT_EQ(buffer.data()[size - 1], 's');
    buffer.releaseBefore(10) /* behind what was released: nothing */;
    buffer.releaseBefore(2 * size) /* past the end: up to the last whole page */;
    EXPECT_EQ(buffer.data()[size - 1], '\0');
}

} // namespace
