#pragma once

#include <stdexcept>
#include <string>

namespace Io {

// Encryption, decryption and random-generator failures (the text is OpenSSL's error queue) and the
// size limits of the store file (fixed texts).
class CryptoException : public std::runtime_error
{
public:
    explicit CryptoException(const char *message);
    explicit CryptoException(const std::string &message);
    ~CryptoException() override;
};

} // namespace Io
