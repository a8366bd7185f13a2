#include "storefile/crypto/crypto.h"

// SHA-256's own functions, deprecated for EVP's, digest without allocating a context each time.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "storefile/cryptoexception.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace Io {

void initCrypto()
{
    // Failures show up later, as failures of the cipher operations.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

void cleanCrypto() {}

Sha256Digest sha256(const unsigned char *data, std::size_t length)
{
    clearOpenSslErrorQueue();
    Sha256Digest digest{};
    sha256(data, length, digest);
    return digest;
}

void sha256(const unsigned char *data, std::size_t length, Sha256Digest &digest)
{
    static constexpr unsigned char nothing = 0;
    // The context lives on the stack: a million rounds of key derivation allocate nothing.
    SHA256_CTX context;
    const bool done = SHA256_Init(&context) == 1 && SHA256_Update(&context, data ? data : &nothing, length) == 1 &&
                      SHA256_Final(digest.data(), &context) == 1;
    OPENSSL_cleanse(&context, sizeof(context));
    if (!done) {
        OPENSSL_cleanse(digest.data(), digest.size());
        throw CryptoException(openSslErrorQueueText());
    }
}

std::string openSslErrorQueueText()
{
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        if (!text.empty()) {
            text += '\n';
        }
        text += ERR_error_string(code, nullptr);
    }
    return text;
}

void clearOpenSslErrorQueue()
{
    ERR_clear_error();
}

RandomDevice::result_type RandomDevice::operator()()
{
    clearOpenSslErrorQueue();
    unsigned char bytes[sizeof(result_type)];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        throw CryptoException(openSslErrorQueueText());
    }
    result_type number;
    std::memcpy(&number, bytes, sizeof(number));
    return number;
}

bool RandomDevice::status() const
{
    return RAND_status() != 0;
}

std::uint32_t randomNumber(std::uint32_t minimum, std::uint32_t maximum)
{
    const auto seed = RandomDevice()() % std::minstd_rand0::modulus;
    std::minstd_rand0 engine(seed == 0 ? 1 : seed);
    return randomNumber(engine, minimum, maximum);
}

std::uint32_t randomNumber(std::minstd_rand0 &engine, std::uint32_t minimum, std::uint32_t maximum)
{
    // Downscaling with rejection, written out so that a seed always gives the same number whatever
    // the standard library's distribution does.
    constexpr std::uint64_t engineRange = std::minstd_rand0::max() - std::minstd_rand0::min();
    const std::uint64_t range = std::uint64_t(maximum) - minimum;
    if (range < engineRange) {
        const std::uint64_t buckets = range + 1;
        const std::uint64_t scaling = engineRange / buckets;
        const std::uint64_t past = buckets * scaling;
        std::uint64_t drawn;
        do {
            drawn = engine() - std::minstd_rand0::min();
        } while (drawn >= past);
        return static_cast<std::uint32_t>(minimum + drawn / scaling);
    }
    if (range == engineRange) {
        return static_cast<std::uint32_t>(minimum + (engine() - std::minstd_rand0::min()));
    }
    // Wider than one draw: several draws combined, as the standard distribution does.
    return std::uniform_int_distribution<std::uint32_t>(minimum, maximum)(engine);
}

} // namespace Io
