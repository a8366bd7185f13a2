#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Io {

// The extended data of an entry or a field: bytes kept from a file, never interpreted, and nearly
// always empty. It holds no string until it is given bytes or asked for a modifiable one, so every
// entry and field of a large tree is a string's size smaller. Copies are deep.
class ExtendedBytes
{
public:
    ExtendedBytes() = default;
    ExtendedBytes(const ExtendedBytes &other)
        : m_bytes(other.empty() ? nullptr : std::make_unique<std::string>(*other.m_bytes))
    {}
    ExtendedBytes(ExtendedBytes &&other) noexcept = default;
    ExtendedBytes &operator=(const ExtendedBytes &other)
    {
        if (this != &other) {
            assign(other.bytes());
        }
        return *this;
    }
    ExtendedBytes &operator=(ExtendedBytes &&other) noexcept = default;

    const std::string &bytes() const { return m_bytes ? *m_bytes : noBytes(); }
    std::string &bytes()
    {
        if (!m_bytes) {
            m_bytes = std::make_unique<std::string>();
        }
        return *m_bytes;
    }
    operator const std::string &() const { return bytes(); }
    void assign(const std::string &bytes)
    {
        if (m_bytes || !bytes.empty()) {
            this->bytes() = bytes;
        }
    }
    std::size_t size() const { return m_bytes ? m_bytes->size() : 0; }
    bool empty() const { return !m_bytes || m_bytes->empty(); }

private:
    static const std::string &noBytes()
    {
        static const std::string empty;
        return empty;
    }

    std::unique_ptr<std::string> m_bytes;
};

} // namespace Io
