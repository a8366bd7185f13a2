#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Io {

// The 32-byte key of a store, derived from its password: with a hash count of 0 the password cut or
// padded with zero bytes, otherwise SHA-256 applied that many times. Wiped on destruction.
class AesKey
{
public:
    static constexpr std::size_t length = 32;

    AesKey(std::string_view password, std::uint32_t hashCount);
    AesKey(const AesKey &) = delete;
    AesKey &operator=(const AesKey &) = delete;

    const unsigned char *data() const { return m_bytes.bytes.data(); }

private:
    // A member that wipes itself is wiped even when the constructor throws half-way.
    struct WipedBytes
    {
        ~WipedBytes();
        std::array<unsigned char, length> bytes{};
    };
    WipedBytes m_bytes;
};

} // namespace Io
