#pragma once

#include "storefile/aeskey.h"
#include "storefile/secretbytes.h"

#include <array>
#include <cstddef>

namespace Io {

using InitialisationVector = std::array<unsigned char, 16>;

// AES-256-CBC with PKCS#7 padding through OpenSSL's EVP interface. OpenSSL failures become
// Io::CryptoException carrying OpenSSL's error queue.
SecretBytes encryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *plain,
                             std::size_t size);
SecretBytes decryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *cipher,
                             std::size_t size);

} // namespace Io
