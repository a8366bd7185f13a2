#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <openssl/crypto.h>

namespace Io {

// Wipes every block it hands back, so buffers that held plain store contents or key material do not
// linger in freed memory (also the blocks a growing vector leaves behind).
template <typename T>
struct CleansingAllocator
{
    using value_type = T;

    CleansingAllocator() noexcept = default;
    template <typename U>
    CleansingAllocator(const CleansingAllocator<U> &) noexcept
    {}

    T *allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
    void deallocate(T *pointer, std::size_t count) noexcept
    {
        OPENSSL_cleanse(pointer, count * sizeof(T));
        std::allocator<T>().deallocate(pointer, count);
    }

    template <typename U>
    bool operator==(const CleansingAllocator<U> &) const noexcept
    {
        return true;
    }
};

// Bytes that may hold secrets: plain payloads, decrypted buffers, keys.
using SecretBytes = std::vector<char, CleansingAllocator<char>>;

// Overwrites every byte a string's buffer holds, its spare capacity included (where a longer, earlier
// secret or one moved away may still lie), then empties it; the buffer stays for the next value.
inline void wipeSecret(std::string &secret) noexcept
{
    secret.resize(secret.capacity());
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

} // namespace Io
