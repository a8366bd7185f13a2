/*
 * Gives the standard streams three buffers over memory: two for output, which append to a
 * SecretBytes or fill a PlainBuffer in place, and one that reads and seeks in bytes it does not
 * own. SecretOutputBuffer sets up no put area, so characters reach its target at once.
 * PlainOutputBuffer uses the target's grown size as its put area, so that size matches the bytes
 * written only after the buffer is destroyed.
 */
#include "storefile/memorystreams.h"

#include <algorithm>
#include <utility>

namespace Io {

SecretOutputBuffer::int_type SecretOutputBuffer::overflow(int_type character)
{
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        m_target.push_back(traits_type::to_char_type(character));
    }
    return traits_type::not_eof(character);
}

std::streamsize SecretOutputBuffer::xsputn(const char_type *data, std::streamsize count)
{
    m_target.insert(m_target.end(), data, data + count);
    return count;
}

MemoryInputBuffer::MemoryInputBuffer(const char *data, std::size_t size)
{
    // The get area is never written through; streambuf only wants a non-const pointer.
    auto *begin = const_cast<char *>(data);
    setg(begin, begin, begin + size);
}

namespace {
constexpr std::size_t firstOutputSize = 64 * 1024;
} // namespace

PlainOutputBuffer::PlainOutputBuffer(PlainBuffer &target)
    : m_target(target)
{
    // An empty put area behind the bytes already there sends the first write to overflow(), which
    // grows the target.
    setp(m_target.data() + m_target.size(), m_target.data() + m_target.size());
}

PlainOutputBuffer::~PlainOutputBuffer()
{
    m_target.shrinkToWritten(static_cast<std::size_t>(pptr() - m_target.data()));
}

PlainOutputBuffer::int_type PlainOutputBuffer::overflow(int_type character)
{
    if (traits_type::eq_int_type(character, traits_type::eof())) {
        return traits_type::not_eof(character);
    }
    // Counted before resize(), since growing may move the memory and leave the old pointers
    // dangling. An empty target grows to 65536 bytes, then to 131072.
    const auto written = static_cast<std::size_t>(pptr() - m_target.data());
    m_target.resize(std::max(written * 2, firstOutputSize));
    setp(m_target.data() + written, m_target.data() + m_target.size());
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
    return character;
}

void MemoryInputBuffer::onConsumed(std::size_t interval, std::function<void(std::size_t)> consumed)
{
    m_consumed = std::move(consumed);
    m_reportInterval = interval;
    m_nextReport = m_consumed ? static_cast<std::size_t>(gptr() - eback()) + interval : static_cast<std::size_t>(-1);
}

void MemoryInputBuffer::reportConsumed()
{
    const auto position = static_cast<std::size_t>(gptr() - eback());
    // Counted from the actual position: with an interval of 100, a report at 350 sets the next at
    // 450, so one long skip gives one report.
    m_nextReport = position + m_reportInterval;
    m_consumed(position);
}

MemoryInputBuffer::pos_type MemoryInputBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                       std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in)) {
        return pos_type(off_type(-1));
    }
    off_type base = 0;
    if (direction == std::ios_base::cur) {
        base = gptr() - eback();
    } else if (direction == std::ios_base::end) {
        base = egptr() - eback();
    }
    const off_type target = base + offset;
    // The end itself is a valid target, and a failed seek leaves the position alone. In 10 bytes,
    // offset -4 from the end gives 6.
    if (target < 0 || target > egptr() - eback()) {
        return pos_type(off_type(-1));
    }
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

MemoryInputBuffer::pos_type MemoryInputBuffer::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace Io
