#include "support/platform/platform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace Basalt::Platform {

namespace {
// Below this a mapping is not worth a huge page.
constexpr std::size_t hugePageHintLength = 4u << 20;
} // namespace

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void *mapPages(std::size_t length)
{
    void *pages = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (length >= hugePageHintLength) {
        // Only a hint: without transparent huge pages the mapping works the same.
        ::madvise(pages, length, MADV_HUGEPAGE);
    }
    return pages;
}

std::size_t discardUnit(std::size_t length)
{
    // The transparent huge page of x86-64 and of most other targets.
    constexpr std::size_t hugePageSize = 2u << 20;
    return length >= hugePageHintLength ? std::max(hugePageSize, pageSize()) : pageSize();
}

void prefaultPages(void *begin, std::size_t length)
{
    const auto page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + length;
    // Linux 5.14 and later; an older kernel refuses it, and the first writes fault the pages in.
    ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

void unmapPages(void *pages, std::size_t length)
{
    if (pages) {
        ::munmap(pages, length);
    }
}

void *remapPages(void *pages, std::size_t oldLength, std::size_t newLength)
{
    void *moved = ::mremap(pages, oldLength, newLength, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (newLength >= hugePageHintLength) {
        ::madvise(moved, newLength, MADV_HUGEPAGE);
    }
    return moved;
}

void discardPages(void *begin, std::size_t length)
{
    const auto page = pageSize();
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + length) / page * page;
    if (end > first) {
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
    }
}

} // namespace Basalt::Platform
