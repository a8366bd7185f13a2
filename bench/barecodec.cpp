/*
 * Compresses and then encrypts a buffer, and undoes both in the reverse order. Compression has to
 * come first, since encrypted bytes hardly shrink. Both directions share runCipher, which takes
 * the direction as a flag, and each call allocates and frees its own codec objects, so no state
 * passes between calls.
 */
#include "bench/barecodec.h"

#include <memory>
#include <stdexcept>

#include <libdeflate.h>
#include <openssl/evp.h>

namespace Bench {

namespace {

// The writer's level.
constexpr int bareLevel = 6;

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

// CBC with OpenSSL's default padding adds 1 to 16 bytes when encrypting, which the 32 spare bytes
// cover. Sealing 20 bytes, the update writes 16 and the final call 16 more, so the output is cut
// to 32. When decrypting, the final call checks the padding, so damaged input or a wrong key can
// end in the exception.
std::string runCipher(bool encrypt, std::string_view input, const BareKey &key, const BareVector &vector)
{
    const std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    std::string output(input.size() + 32, '\0');
    int updateLength = 0;
    int finalLength = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector.data(), encrypt ? 1 : 0) != 1 ||
        EVP_CipherUpdate(context.get(), out, &updateLength, reinterpret_cast<const unsigned char *>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + updateLength, &finalLength) != 1) {
        throw std::runtime_error("bare AES-256-CBC failed");
    }
    output.resize(static_cast<std::size_t>(updateLength + finalLength));
    return output;
}

} // namespace

std::string bareSeal(std::string_view plain, const BareKey &key, const BareVector &vector)
{
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(bareLevel);
    if (!compressor) {
        throw std::runtime_error("bare compressor failed");
    }
    std::string compressed(libdeflate_zlib_compress_bound(compressor, plain.size()), '\0');
    const auto size =
        libdeflate_zlib_compress(compressor, plain.data(), plain.size(), compressed.data(), compressed.size());
    // Freed before the result is looked at, so the throw below does not leak it.
    libdeflate_free_compressor(compressor);
    if (size == 0) {
        throw std::runtime_error("bare compress failed");
    }
    compressed.resize(size);
    return runCipher(true, compressed, key, vector);
}

// plainSize must be at least the original length: a smaller buffer makes decompression fail and
// throw. A larger one is trimmed at the end, so 100 bytes opened with a plainSize of 120 come back
// as 100.
std::string bareOpen(std::string_view sealed, std::size_t plainSize, const BareKey &key, const BareVector &vector)
{
    const std::string compressed = runCipher(false, sealed, key, vector);
    std::string plain(plainSize, '\0');
    libdeflate_decompressor *decompressor = libdeflate_alloc_decompressor();
    if (!decompressor) {
        throw std::runtime_error("bare decompressor failed");
    }
    std::size_t size = 0;
    const auto result = libdeflate_zlib_decompress(decompressor, compressed.data(), compressed.size(), plain.data(),
                                                   plain.size(), &size);
    libdeflate_free_decompressor(decompressor);
    if (result != LIBDEFLATE_SUCCESS) {
        throw std::runtime_error("bare uncompress failed");
    }
    plain.resize(size);
    return plain;
}

} // namespace Bench
