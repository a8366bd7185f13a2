#pragma once

#include "storefile/crypto/secretbytes.h"
#include "storefile/format/plainbuffer.h"

#include <cstddef>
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

} // namespace Io
