#pragma once

#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/secretbytes.h"
#include "storefile/format/plainbuffer.h"

#include <array>
#include <cstddef>

namespace Io {

using InitialisationVector = std::array<unsigned char, 16>;

// Room beyond its input that the cipher may write into while it runs.
inline constexpr std::size_t cipherSlack = 32;

// AES-256-CBC with PKCS#7 padding through OpenSSL's EVP interface. OpenSSL failures become
// Io::CryptoException carrying OpenSSL's error queue.
SecretBytes encryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *plain,
                             std::size_t size);
SecretBytes decryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *cipher,
                             std::size_t size);
// Decrypts `buffer` where it is, which saves a second buffer of the payload's size; it grows by a few
// bytes while decrypting (no copy when its capacity allows) and then holds the plain bytes. After a
// failure its contents mean nothing.
void decryptAes256CbcInPlace(const AesKey &key, const InitialisationVector &vector, SecretBytes &buffer);
void decryptAes256CbcInPlace(const AesKey &key, const InitialisationVector &vector, PlainBuffer &buffer);

} // namespace Io
