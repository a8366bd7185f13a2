/*
 * Keeps secret bytes in pages mapped for them alone and wipes them before the pages go back. Two
 * marks bound the wipe: bytes below m_released are already wiped and discarded, and bytes from
 * m_touched on count as never written. Growth may move the mapping, so pointers from data() must
 * be fetched again after it.
 */
#include "storefile/plainbuffer.h"

#include "support/platform/platform.h"

#include <algorithm>
#include <utility>

namespace Io {

namespace {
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
{}

PlainBuffer &PlainBuffer::operator=(PlainBuffer &&other) noexcept
{
    // Without this check, self-assignment would unmap the very pages it is about to take over.
    if (this != &other) {
        wipeAndUnmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
        m_released = std::exchange(other.m_released, 0);
        m_touched = std::exchange(other.m_touched, 0);
    }
    return *this;
}

PlainBuffer::~PlainBuffer()
{
    wipeAndUnmap();
}

void PlainBuffer::wipeAndUnmap()
{
    if (!m_data) {
        return;
    }
    if (m_touched > m_released) {
        Basalt::Platform::wipeBytes(m_data + m_released, m_touched - m_released);
    }
    Basalt::Platform::unmapPages(m_data, m_mapped);
    m_data = nullptr;
    m_size = m_mapped = m_released = m_touched = 0;
}

void PlainBuffer::resize(std::size_t size)
{
    if (size > m_mapped) {
        // Doubling keeps moves rare for a steadily growing writer. With 4096-byte pages, 5000
        // bytes map 8192, and a later 9000 map 16384.
        const auto mapped = wholePages(std::max(size, m_mapped * 2));
        // Moving the pages leaves no copy of the bytes behind.
        m_data = static_cast<char *>(m_data ? Basalt::Platform::remapPages(m_data, m_mapped, mapped)
                                            : Basalt::Platform::mapPages(mapped));
        m_mapped = mapped;
    }
    m_size = size;
    // Not lowered by a shrink: the bytes cut off are still in the pages and need the wipe.
    m_touched = std::max(m_touched, size);
}

void PlainBuffer::shrinkToWritten(std::size_t size)
{
    if (size < m_size) {
        m_size = size;
        // Kept at or above m_released, so that the length between the two marks cannot wrap
        // around.
        m_touched = std::max(size, m_released);
    }
}

void PlainBuffer::releaseBefore(std::size_t offset)
{
    const auto page = Basalt::Platform::pageSize();
    // Rounded down, because the page that holds `offset` may have unread bytes: with 4096-byte
    // pages, 10000 gives 8192.
    const auto end = std::min(offset, m_size) / page * page;
    if (end <= m_released) {
        return;
    }
    Basalt::Platform::wipeBytes(m_data + m_released, end - m_released);
    Basalt::Platform::discardPages(m_data + m_released, end - m_released);
    m_released = end;
}

} // namespace Io
