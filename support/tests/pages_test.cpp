/*
 * Checks that touching mapped pages ahead of use leaves their contents alone, and that the unit
 * for giving memory back grows with the mapping.
 */
#include "support/platform/platform.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

namespace Platform = Basalt::Platform;

// Prefaulting is paid ahead for the first writes: it must not change a byte, written or not.
TEST(PagesTest, PrefaultingKeepsEveryByte)
{
    constexpr std::size_t length = 8u << 20;
    auto *const pages = static_cast<char *>(Platform::mapPages(length));
    std::memset(pages + 3 * Platform::pageSize(), 'w', 100);
    pages[length - 1] = 'e';
    // The range starts unaligned and ends exactly at the end of the mapping, so both bytes written
    // above, three pages in and at the very end, lie inside it.
    Platform::prefaultPages(pages + 17, length - 17);
    EXPECT_EQ(pages[0], '\0');
    EXPECT_EQ(pages[3 * Platform::pageSize() + 99], 'w');
    EXPECT_EQ(pages[5u << 20], '\0');
    EXPECT_EQ(pages[length - 1], 'e');
    Platform::unmapPages(pages, length);
}

TEST(PagesTest, LargeMappingsAreGivenBackInWholeHugePages)
{
    EXPECT_EQ(Platform::discardUnit(Platform::pageSize()), Platform::pageSize());
    EXPECT_EQ(Platform::discardUnit(64u << 20) % Platform::pageSize(), 0u);
    EXPECT_GE(Platform::discardUnit(64u << 20), 2u << 20);
}

} // namespace
