/*
 * Checks the crypto helpers against known answers and bounds: SHA-256 digests, the text and
 * clearing of OpenSSL's error queue, random numbers drawn within a range, and the random device.
 * CryptoTest calls Io::initCrypto once before its first test. The seeded draws form a separate
 * suite without that setup and pass in a standard engine, so their results can be worked out by
 * hand. OpenSSL keeps its error queue per thread, so tests here share it and must not rely on its
 * being empty at the start.
 */
#include "storefile/crypto/crypto.h"
#include "storefile/cryptoexception.h"

#include <openssl/err.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

std::string hex(const Io::Sha256Digest &digest)
{
    std::string text;
    // Room for two hex digits and the terminating null; a byte of 10 becomes "0a", so a digest
    // keeps two characters per byte.
    char pair[3];
    for (const unsigned char byte : digest) {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

class CryptoTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Io::initCrypto(); }
};

TEST_F(CryptoTest, Sha256OfAbcIsTheStandardDigest)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(hex(Io::sha256(abc, sizeof(abc))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(CryptoTest, Sha256OfNothingIsTheEmptyMessageDigest)
{
    // C++ has no arrays of length zero, so one unused byte supplies a valid pointer to pass with
    // length 0.
    const unsigned char none[1] = {};
    const auto expected = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    EXPECT_EQ(hex(Io::sha256(none, 0)), expected);
    EXPECT_EQ(hex(Io::sha256(nullptr, 0)), expected);
}

TEST_F(CryptoTest, ErrorQueueTextHasOneLineAQueuedErrorInQueueOrderAndEmptiesTheQueue)
{
    // An error left behind by earlier code in this thread would otherwise come first in the text
    // and break the comparison.
    ERR_clear_error();
    ERR_put_error(ERR_LIB_EVP, 0, ERR_R_MALLOC_FAILURE, __FILE__, __LINE__);
    ERR_put_error(ERR_LIB_RAND, 0, ERR_R_PASSED_NULL_PARAMETER, __FILE__, __LINE__);
    ERR_put_error(ERR_LIB_BUF, 0, ERR_R_INTERNAL_ERROR, __FILE__, __LINE__);
    // ERR_error_string hands out one static buffer, so each text is copied before the next call.
    std::string expected;
    for (const auto code :
         {ERR_PACK(ERR_LIB_EVP, 0, ERR_R_MALLOC_FAILURE), ERR_PACK(ERR_LIB_RAND, 0, ERR_R_PASSED_NULL_PARAMETER),
          ERR_PACK(ERR_LIB_BUF, 0, ERR_R_INTERNAL_ERROR)}) {
        // The newline goes before the second and third texts, so the expected text does not end in
        // one.
        expected += (expected.empty() ? "" : "\n") + std::string(ERR_error_string(code, nullptr));
    }

    EXPECT_EQ(Io::openSslErrorQueueText(), expected);
    EXPECT_EQ(ERR_peek_error(), 0u);
    EXPECT_EQ(Io::openSslErrorQueueText(), "");
}

TEST_F(CryptoTest, ClearingTheErrorQueueDropsEarlierErrors)
{
    ERR_put_error(ERR_LIB_EVP, 0, ERR_R_INTERNAL_ERROR, __FILE__, __LINE__);
    Io::clearOpenSslErrorQueue();
    EXPECT_EQ(Io::openSslErrorQueueText(), "");
}

TEST_F(CryptoTest, RandomNumberStaysWithinItsBounds)
{
    for (int draw = 0; draw < 1000; ++draw) {
        const auto number = Io::randomNumber(1, 100);
        ASSERT_GE(number, 1u);
        ASSERT_LE(number, 100u);
    }
    EXPECT_EQ(Io::randomNumber(5, 5), 5u);
    // This range holds 2^32 values, one more than 32 bits can count; a width computed as maximum -
    // minimum + 1 in 32 bits would wrap to 0.
    EXPECT_LE(Io::randomNumber(0, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

struct SeededDraw
{
    const char *name;
    std::uint32_t seed;
    std::uint32_t minimum;
    std::uint32_t maximum;
    std::uint32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const SeededDraw &test, std::ostream *out)
{
    *out << test.name;
}

class SeededRandomNumberTest : public ::testing::TestWithParam<SeededDraw>
{};

// The engine yields 1 to 2147483646, and the expected values follow from splitting that span into
// equal buckets. For 1 to 100 a bucket is 2147483645 / 100 = 21474836 wide: output 16807 gives
// (16807 - 1) / 21474836 = 0, so 1, and 2147466840 gives bucket 99, so 100.
TEST_P(SeededRandomNumberTest, GivesTheDownscaledEngineOutput)
{
    std::minstd_rand0 engine(GetParam().seed);
    EXPECT_EQ(Io::randomNumber(engine, GetParam().minimum, GetParam().maximum), GetParam().expected);
}

// Seed 1: the engine's first output is 16807; seed 2147483646: 2147466840, in the top bucket.
INSTANTIATE_TEST_SUITE_P(Draws, SeededRandomNumberTest,
                         ::testing::Values(SeededDraw{"SeedOneInOneToHundred", 1, 1, 100, 1},
                                           SeededDraw{"SeedOneInTheWholeEngineRange", 1, 0, 2147483645, 16806},
                                           SeededDraw{"HighSeedInOneToHundred", 2147483646, 1, 100, 100},
                                           SeededDraw{"SingleValueRange", 1, 7, 7, 7}),
                         [](const auto &info) { return info.param.name; });

TEST_F(CryptoTest, RandomDeviceIsSeededAndGivesNumbers)
{
    Io::RandomDevice device;
    EXPECT_TRUE(device.status());
    // Four draws that are all equal would mean the bytes are not random at all.
    const auto first = device();
    bool differs = false;
    for (int draw = 0; draw < 3; ++draw) {
        // Once a difference is found, the short circuit stops further draws from the device.
        differs = differs || device() != first;
    }
    EXPECT_TRUE(differs);
}

} // namespace
