/*
 * Holds the two ways of decrypting, into a new buffer and in place, to the same results. Both go
 * through one helper that turns a CryptoException into text, so plain text and failures alike can
 * be compared as strings. Good input must round-trip through encryption, and damaged input must
 * fail with the same message either way.
 */
#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/cipher.h"
#include "storefile/crypto/crypto.h"
#include "storefile/cryptoexception.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

class CipherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Io::initCrypto(); }

    const Io::AesKey key{"passphrase", 3};
    const Io::InitialisationVector vector{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
};

std::string text(const Io::SecretBytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Io::SecretBytes secret(const std::string &bytes)
{
    return Io::SecretBytes(bytes.begin(), bytes.end());
}

// Either the plain text or the exception's text.
std::string decrypted(const Io::AesKey &key, const Io::InitialisationVector &vector, const std::string &cipher,
                      bool inPlace)
{
    try {
        if (!inPlace) {
            return text(Io::decryptAes256Cbc(key, vector, cipher.data(), cipher.size()));
        }
        // In-place decryption changes its buffer, so it works on a copy and the caller's cipher
        // text can be used again.
        auto buffer = secret(cipher);
        Io::decryptAes256CbcInPlace(key, vector, buffer);
        return text(buffer);
    } catch (const Io::CryptoException &exception) {
        return std::string("CryptoException: ") + exception.what();
    }
}

TEST_F(CipherTest, DecryptingInPlaceGivesThePlainTextForEverySizeAroundTheBlocks)
{
    // The sizes sit on and next to multiples of the 16-byte block, where the amount of padding
    // changes, along with nothing at all and longer runs.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 4095u, 4096u, 100000u}) {
        std::string plain(size, '\0');
        for (std::size_t i = 0; i != size; ++i) {
            // The pattern repeats only after 256 bytes, so swapped or repeated neighbouring blocks
            // would show up in the comparison.
            plain[i] = static_cast<char>(i * 7 + 3);
        }
        const auto cipher = text(Io::encryptAes256Cbc(key, vector, plain.data(), plain.size()));
        EXPECT_EQ(decrypted(key, vector, cipher, true), plain) << size << " bytes";
        EXPECT_EQ(decrypted(key, vector, cipher, false), plain) << size << " bytes";
    }
}

TEST_F(CipherTest, DecryptingInPlaceFailsAsDecryptingIntoANewBufferDoes)
{
    const std::string plain = "some plain text of a few blocks, some plain text of a few blocks";
    const auto cipher = text(Io::encryptAes256Cbc(key, vector, plain.data(), plain.size()));
    const Io::AesKey otherKey("another passphrase", 3);
    struct Case
    {
        const char *name;
        // A reference, so both keys must outlive the table.
        const Io::AesKey &key;
        std::string cipher;
    };
    const Case cases[] = {
        {"WrongKey", otherKey, cipher},
        {"CutMidBlock", key, cipher.substr(0, cipher.size() - 5)},
        {"CutByABlock", key, cipher.substr(0, cipher.size() - 16)},
        {"Empty", key, std::string()},
    };
    for (const auto &test : cases) {
        // The new-buffer result serves as the expectation, so no message is spelled out here.
        const auto expected = decrypted(test.key, vector, test.cipher, false);
        EXPECT_EQ(decrypted(test.key, vector, test.cipher, true), expected) << test.name;
    }
    // A wrong key fails on the padding (or, rarely, gives other bytes), never the plain text.
    EXPECT_NE(decrypted(otherKey, vector, cipher, true), plain);
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // begins with the prefix.
    EXPECT_EQ(decrypted(key, vector, cipher.substr(0, cipher.size() - 5), true).rfind("CryptoException: ", 0), 0u);
}

} // namespace
