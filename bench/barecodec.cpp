#include "bench/barecodec.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <zlib.h>

namespace Bench {

namespace {

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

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
    uLongf compressedSize = compressBound(static_cast<uLong>(plain.size()));
    std::string compressed(compressedSize, '\0');
    if (compress(reinterpret_cast<Bytef *>(compressed.data()), &compressedSize,
                 reinterpret_cast<const Bytef *>(plain.data()), static_cast<uLong>(plain.size())) != Z_OK) {
        throw std::runtime_error("bare compress failed");
    }
    compressed.resize(compressedSize);
    return runCipher(true, compressed, key, vector);
}

std::string bareOpen(std::string_view sealed, std::size_t plainSize, const BareKey &key, const BareVector &vector)
{
    const std::string compressed = runCipher(false, sealed, key, vector);
    std::string plain(plainSize, '\0');
    uLongf size = plainSize;
    if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &size, reinterpret_cast<const Bytef *>(compressed.data()),
                   static_cast<uLong>(compressed.size())) != Z_OK) {
        throw std::runtime_error("bare uncompress failed");
    }
    plain.resize(size);
    return plain;
}

} // namespace Bench
