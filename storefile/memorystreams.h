#pragma once

#include "storefile/plainbuffer.h"
#include "storefile/secretbytes.h"

#include <cstddef>
#include <functional>
#include <ios>
#include <limits>
#include <streambuf>

namespace Io {

// An output buffer that appends to SecretBytes, so serialised records never pass through a buffer
// that is not wiped.
class SecretOutputBuffer : public std::streambuf
{
public:
    explicit SecretOutputBuffer(SecretBytes &target)
        : m_target(target)
    {}

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char_type *data, std::streamsize count) override;

private:
    SecretBytes &m_target;
};

// An output buffer that writes straight into the pages of a PlainBuffer (which grows by moving its
// pages, never by copying): serialising a large tree costs neither copies nor a page fault every
// few kilobytes. The target's size is the bytes written once this buffer is gone.
class PlainOutputBuffer : public std::streambuf
{
public:
    explicit PlainOutputBuffer(PlainBuffer &target);
    PlainOutputBuffer(const PlainOutputBuffer &) = delete;
    PlainOutputBuffer &operator=(const PlainOutputBuffer &) = delete;
    ~PlainOutputBuffer() override;

protected:
    int_type overflow(int_type character) override;

private:
    PlainBuffer &m_target;
};

// A seekable read-only buffer over memory the caller keeps alive; nothing is copied.
class MemoryInputBuffer : public std::streambuf
{
public:
    MemoryInputBuffer(const char *data, std::size_t size);

    // The unread bytes, for a reader that takes them without a copy through the stream.
    const char *current() const { return gptr(); }
    std::size_t available() const { return static_cast<std::size_t>(egptr() - gptr()); }
    // Bytes read so far.
    std::size_t position() const { return static_cast<std::size_t>(gptr() - eback()); }
    // Consumes `count` bytes, at most available().
    void skip(std::size_t count)
    {
        // Reported before the move: the bytes being skipped are still in the caller's hands.
        if (static_cast<std::size_t>(gptr() - eback()) >= m_nextReport) {
            reportConsumed();
        }
        if (count <= static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            gbump(static_cast<int>(count));
        } else {
            setg(eback(), gptr() + count, egptr());
        }
    }
    // Calls `consumed` with the read position each time reading has moved it `interval` bytes on, so
    // that the owner of the memory can let go of what lies behind: a reader that takes bytes through
    // current() and skip() copies them before it takes the next ones.
    void onConsumed(std::size_t interval, std::function<void(std::size_t position)> consumed);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    void reportConsumed();

    std::size_t m_nextReport = static_cast<std::size_t>(-1);
    std::size_t m_reportInterval = 0;
    std::function<void(std::size_t)> m_consumed;
};

} // namespace Io
