#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace Io {

inline constexpr std::size_t sha256DigestSize = 32;
using Sha256Digest = std::array<unsigned char, sha256DigestSize>;

// Loads OpenSSL's error strings, ciphers and digests; call once before a front end starts.
void initCrypto();
// OpenSSL cleans up after itself; kept so that front ends have one place to call at exit.
void cleanCrypto();

// Throws CryptoException with the error-queue text when OpenSSL fails. A digest that derives a key
// is secret: wipe it with OPENSSL_cleanse once used.
Sha256Digest sha256(const unsigned char *data, std::size_t length);
// The same into `digest`, which may hold the data itself; leaves the error queue to the caller.
void sha256(const unsigned char *data, std::size_t length, Sha256Digest &digest);

// Takes every queued OpenSSL error, oldest first, one text a line without a final newline; the queue
// is empty afterwards. An empty queue gives an empty text.
std::string openSslErrorQueueText();
// Drops whatever earlier calls left queued, so that the next failure reports only its own errors.
void clearOpenSslErrorQueue();

// 32 random bits from OpenSSL's generator per call. Holds no state; it is a uniform random bit
// generator, so the standard distributions can draw from it directly.
class RandomDevice
{
public:
    using result_type = std::uint32_t;

    static constexpr result_type min() { return std::numeric_limits<result_type>::min(); }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    // Throws CryptoException with the error-queue text when OpenSSL can give no random bytes.
    result_type operator()();
    bool status() const;
};

// A number in [minimum, maximum] (minimum <= maximum) from a minimal-standard engine seeded afresh
// from RandomDevice on every call.
std::uint32_t randomNumber(std::uint32_t minimum, std::uint32_t maximum);
// The draw that randomNumber makes, on an engine the caller gives (reproducible with a fixed seed).
std::uint32_t randomNumber(std::minstd_rand0 &engine, std::uint32_t minimum, std::uint32_t maximum);

} // namespace Io
