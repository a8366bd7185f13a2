/*
 * Turns a password into 32 key bytes, by plain copy or by repeated SHA-256 over one buffer, and
 * wipes them on destruction.
 */
#include "storefile/crypto/aeskey.h"

#include "storefile/crypto/crypto.h"

#include <algorithm>

#include <openssl/crypto.h>

namespace Io {

AesKey::AesKey(std::string_view password, std::uint32_t hashCount)
{
    auto &key = m_bytes.bytes;
    if (hashCount == 0) {
        std::copy_n(password.begin(), std::min(password.size(), length), key.begin());
        return;
    }
    static_assert(sha256DigestSize == length);
    clearOpenSslErrorQueue();
    sha256(reinterpret_cast<const unsigned char *>(password.data()), password.size(), key);
    // Starts at 1 because the password's own digest counts: a hashCount of 3 loops twice.
    for (std::uint32_t round = 1; round < hashCount; ++round) {
        sha256(key.data(), key.size(), key);
    }
}

AesKey::WipedBytes::~WipedBytes()
{
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

} // namespace Io
