/*
 * Checks key derivation against fixed answers: each case gives a password and a hash count, and
 * the derived key, written out as hex, must equal the expected digits. The crypto set-up runs once
 * for the suite, before the first key is derived.
 */
#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/crypto.h"

#include "testing/casename.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string hex(const Io::AesKey &key)
{
    std::string text;
    // Two hex digits and the terminating zero that snprintf writes.
    char pair[3];
    for (std::size_t index = 0; index < Io::AesKey::length; ++index) {
        // The zero padding keeps two digits for bytes below 16, so 0x0a gives "0a" and the text
        // stays at two characters per key byte.
        std::snprintf(pair, sizeof(pair), "%02x", key.data()[index]);
        text += pair;
    }
    return text;
}

struct KeyCase
{
    const char *name;
    std::string_view password;
    std::uint32_t hashCount;
    const char *key;
};

class AesKeyDerivation : public ::testing::TestWithParam<KeyCase>
{
protected:
    static void SetUpTestSuite() { Io::initCrypto(); }
};

// Digests from an independent SHA-256; the last case is the largest hash count a store may hold.
TEST_P(AesKeyDerivation, GivesTheKeyOfItsPasswordAndHashCount)
{
    const auto &param = GetParam();
    EXPECT_EQ(hex(Io::AesKey(param.password, param.hashCount)), param.key);
}

// With a count of 0 the password's own bytes are the key: "secret" gives 73 65 63 72 65 74 and
// then 26 zero bytes, while the 35-character password loses its final "xyz".
INSTANTIATE_TEST_SUITE_P(
    Keys, AesKeyDerivation,
    ::testing::Values(
        KeyCase{"NoHashingPadsWithZeroBytes", "secret", 0,
                "7365637265740000000000000000000000000000000000000000000000000000"},
        KeyCase{"NoHashingCutsALongPassword", "0123456789abcdef0123456789ABCDEFxyz", 0,
                "3031323334353637383961626364656630313233343536373839414243444546"},
        KeyCase{"OneRoundOfNothing", "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        KeyCase{"OneRound", "secret", 1, "2bb1b87d13acad6621975845e70f331de99e587ba9d7a8235e210fccde5a0411"},
        KeyCase{"TwoRounds", "secret", 2, "388213bb0fb8525a903497fcd2725c9cf33a6d000874b6c635bfcee3d0d0408a"},
        KeyCase{"HundredRounds", "secret", 100, "b905e460c2db9fd58b0a569c18d12b156a703e5e565d2deb785029bc69ed37e3"},
        KeyCase{"MillionRounds", "secret", 1'000'000,
                "f014d2deb91ed68cab23b7134d67b490894549df504bd02c38600500aba75662"}),
    Testing::caseName);

} // namespace
