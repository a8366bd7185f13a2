/*
 * Runs bytes through the Base64 encoder and decoder in both directions, then feeds the decoder
 * broken text and compares the exception messages. Two helpers translate between std::string and
 * the pointer-and-size interface, so the tables can hold plain strings.
 */
#include "support/conversion.h"
#include "support/conversionexception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string encode(const std::string &bytes)
{
    return Basalt::encodeBase64(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                                static_cast<std::uint32_t>(bytes.size()));
}

std::string decode(const std::string &text)
{
    const auto [bytes, size] = Basalt::decodeBase64(text.data(), static_cast<std::uint32_t>(text.size()));
    // The size is passed along because decoded bytes may contain zeros; the copy is made before
    // the buffer's owner goes out of scope.
    return std::string(reinterpret_cast<const char *>(bytes.get()), size);
}

TEST(Base64Test, EncodesAndDecodesWithPadding)
{
    // One leftover byte needs two "=" and two need one: the seven bytes of "abcdefg" are 2 * 3 +
    // 1. The last row covers a zero byte, bytes above 0x7F, "+" and "/".
    const struct
    {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"", ""},
        {"abcdefg", "YWJjZGVmZw=="},
        {std::string("\0\xFF\xFE\x3E\x3F", 5), "AP/+Pj8="},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(encode(c.bytes), c.text);
        EXPECT_EQ(decode(c.text), c.bytes) << c.text;
    }
}

TEST(Base64Test, RejectsMalformedText)
{
    // Rows after the first have a length divisible by four, so they pass the size check and reach
    // the padding or character check.
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"YWJ", "invalid size of base64"},
        {"Y===", "invalid padding in base64"},
        {"====", "invalid padding in base64"},
        {"YQ==YWJj", "invalid padding in base64"},
        {"YW=j", "invalid padding in base64"}, // one "=" before the last character
        {"YW*j", "invalid character in base64"},
        {"YW\nj", "invalid character in base64"},
        {"YW\xC3\xA4", "invalid character in base64"},
    };
    for (const auto &c : cases) {
        try {
            decode(c.text);
            ADD_FAILURE() << c.text << " was decoded";
        } catch (const Basalt::ConversionException &e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

} // namespace
