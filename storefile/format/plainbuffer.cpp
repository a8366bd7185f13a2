#include "storefile/format/plainbuffer.h"

#include "support/platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include <openssl/crypto.h>

namespace Io {

namespace {

// Below this a payload lives on the heap, which hands out memory already faulted in by earlier loads;
// a mapping of its own costs system calls and a fault per page every time. Larger ones get a mapping
// of huge pages, which is given back as the reader goes.
constexpr std::size_t heapLimit = 4u << 20;

std::size_t wholePages(std::size_t size)
{
    const auto page = Basalt::Platform::pageSize();
    return (size + page - 1) / page * page;
}

} // namespace

PlainBuffer::PlainBuffer(std::size_t size)
{
    resize(size);
}

PlainBuffer::PlainBuffer(PlainBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapped(std::exchange(other.m_mapped, 0))
    , m_released(std::exchange(other.m_released, 0))
    , m_touched(std::exchange(other.m_touched, 0))
    , m_onHeap(std::exchange(other.m_onHeap, false))
{}

PlainBuffer &PlainBuffer::operator=(PlainBuffer &&other) noexcept
{
    if (this != &other) {
        wipeAndFree();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_released = std::exchange(other.m_released, 0);
        m_touched = std::exchange(other.m_touched, 0);
        m_onHeap = std::exchange(other.m_onHeap, false);
    }
    return *this;
}

PlainBuffer::~PlainBuffer()
{
    wipeAndFree();
}

void PlainBuffer::wipeAndFree()
{
    if (!m_data) {
        return;
    }
    if (m_touched > m_released) {
        OPENSSL_cleanse(m_data + m_released, m_touched - m_released);
    }
    if (m_onHeap) {
        std::free(m_data);
    } else {
        Basalt::Platform::unmapPages(m_data, m_mapped);
    }
    m_data = nullptr;
    m_size = m_mapped = m_released = m_touched = 0;
    m_onHeap = false;
}

void PlainBuffer::resize(std::size_t size)
{
    resize(size, true);
}

void PlainBuffer::resizeForOverwrite(std::size_t size)
{
    resize(size, false);
}

void PlainBuffer::resize(std::size_t size, bool zeroed)
{
    if (size > m_mapped) {
        grow(wholePages(std::max(size, m_mapped * 2)), zeroed);
    }
    m_size = size;
    m_touched = std::max(m_touched, size);
}

void PlainBuffer::grow(std::size_t capacity, bool zeroed)
{
    if (m_data && !m_onHeap) {
        // Moving the pages leaves no copy of the bytes behind.
        m_data = static_cast<char *>(Basalt::Platform::remapPages(m_data, m_mapped, capacity));
        m_mapped = capacity;
        return;
    }
    const bool onHeap = capacity < heapLimit;
    // Zeros, as a fresh mapping reads, unless the caller overwrites them anyway.
    auto *const grown = static_cast<char *>(!onHeap  ? Basalt::Platform::mapPages(capacity)
                                            : zeroed ? std::calloc(capacity, 1)
                                                     : std::malloc(capacity));
    if (!grown) {
        throw std::bad_alloc();
    }
    if (m_data) {
        std::memcpy(grown + m_released, m_data + m_released, m_touched - m_released);
        OPENSSL_cleanse(m_data + m_released, m_touched - m_released);
        std::free(m_data);
    }
    m_data = grown;
    m_mapped = capacity;
    m_onHeap = onHeap;
}

void PlainBuffer::shrinkToWritten(std::size_t size)
{
    if (size < m_size) {
        m_size = size;
        m_touched = std::max(size, m_released);
    }
}

void PlainBuffer::releaseBefore(std::size_t offset)
{
    // Whole units of a mapping's own addresses (its first unit may begin before it does); whole pages
    // of the buffer on the heap.
    const auto unit = m_onHeap ? Basalt::Platform::pageSize() : Basalt::Platform::discardUnit(m_mapped);
    const auto address = m_onHeap ? std::uintptr_t(0) : reinterpret_cast<std::uintptr_t>(m_data);
    const auto endAddress = (address + std::min(offset, m_size)) / unit * unit;
    if (endAddress <= address + m_released) {
        return;
    }
    const auto end = static_cast<std::size_t>(endAddress - address);
    OPENSSL_cleanse(m_data + m_released, end - m_released);
    if (!m_onHeap) {
        Basalt::Platform::discardPages(m_data + m_released, end - m_released);
    }
    m_released = end;
}

} // namespace Io
