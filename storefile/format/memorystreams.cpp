/*
 * Gives std::ostream writers two in-memory sinks: one appends each write straight to wiped bytes,
 * the other uses the target's own memory as its put area and trims the target when destroyed.
 */
#include "storefile/format/memorystreams.h"

#include <algorithm>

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

namespace {
constexpr std::size_t firstOutputSize = 64 * 1024;
} // namespace

PlainOutputBuffer::PlainOutputBuffer(PlainBuffer &target)
    : m_target(target)
{
    // The put area starts empty behind any existing contents, so the first character goes to
    // overflow, which makes room.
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
    // Counted from the start of the target, not from pbase(), which moves with each setp. An empty
    // target grows to 65536 bytes, then to 131072.
    const auto written = static_cast<std::size_t>(pptr() - m_target.data());
    m_target.resize(std::max(written * 2, firstOutputSize));
    setp(m_target.data() + written, m_target.data() + m_target.size());
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
    return character;
}

} // namespace Io
