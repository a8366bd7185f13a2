/*
 * Encrypts and decrypts with AES-256-CBC. The public functions all end in the pointer form of
 * runCipher, which makes one init, update and final pass on a context of its own; they differ in
 * direction and in where the output goes. The copying pair fills a new SecretBytes, while the
 * in-place pair passes one buffer as both input and output. Either way the buffer first gets
 * cipherSlack extra bytes and is then cut to the returned length.
 */
#include "storefile/crypto/cipher.h"

#include "storefile/crypto/crypto.h"
#include "storefile/cryptoexception.h"

#include <memory>

#include <openssl/evp.h>

namespace Io {

namespace {

// Frees the context on every way out of runCipher, throws included; EVP_CIPHER_CTX_free also
// erases the key material held in it.
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

[[noreturn]] void throwOpenSslFailure()
{
    throw CryptoException(openSslErrorQueueText());
}

// Runs the cipher over `size` bytes at `input` into `output`, which has room for size + cipherSlack
// bytes and may be `input` itself (OpenSSL works in place when the two are the same); gives the
// length of the result.
std::size_t runCipher(bool encrypt, const AesKey &key, const InitialisationVector &vector, const char *input,
                      std::size_t size, char *output)
{
    // Errors left behind by earlier, unrelated calls must not end up in our message.
    clearOpenSslErrorQueue();
    const CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        throwOpenSslFailure();
    }
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector.data(), encrypt ? 1 : 0) != 1) {
        throwOpenSslFailure();
    }
    int updateLength = 0;
    if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char *>(output), &updateLength,
                         reinterpret_cast<const unsigned char *>(input), static_cast<int>(size)) != 1) {
        throwOpenSslFailure();
    }
    int finalLength = 0;
    // Writes behind update's bytes and settles the padding. Encrypting 20 bytes gives 16 from
    // update and 16 here, 32 in all; decrypting those gives 16 and then 4, since the last block is
    // held back until its padding is checked.
    if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char *>(output) + updateLength, &finalLength) !=
        1) {
        throwOpenSslFailure();
    }
    const long long total = static_cast<long long>(updateLength) + finalLength;
    if (total < 0) {
        throw CryptoException("Decrypted size is negative.");
    }
    return static_cast<std::size_t>(total);
}

SecretBytes runCipher(bool encrypt, const AesKey &key, const InitialisationVector &vector, const char *input,
                      std::size_t size)
{
    SecretBytes output(size + cipherSlack);
    output.resize(runCipher(encrypt, key, vector, input, size, output.data()));
    return output;
}

} // namespace

SecretBytes encryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *plain, std::size_t size)
{
    return runCipher(true, key, vector, plain, size);
}

SecretBytes decryptAes256Cbc(const AesKey &key, const InitialisationVector &vector, const char *cipher,
                             std::size_t size)
{
    return runCipher(false, key, vector, cipher, size);
}

namespace {
template <typename Buffer>
void decryptInPlace(const AesKey &key, const InitialisationVector &vector, Buffer &buffer)
{
    const auto size = buffer.size();
    // The length is taken before growing, so the slack is not fed to the cipher; data() is read
    // afterwards, as growing may move the bytes.
    buffer.resize(size + cipherSlack);
    buffer.resize(runCipher(false, key, vector, buffer.data(), size, buffer.data()));
}
} // namespace

void decryptAes256CbcInPlace(const AesKey &key, const InitialisationVector &vector, SecretBytes &buffer)
{
    decryptInPlace(key, vector, buffer);
}

void decryptAes256CbcInPlace(const AesKey &key, const InitialisationVector &vector, PlainBuffer &buffer)
{
    decryptInPlace(key, vector, buffer);
}

} // namespace Io
