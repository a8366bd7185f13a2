/*
 * Checks the character set conversions, the UTF-8 to wide conversion and the cutting of strings at
 * a character. Table rows carry a pointer to the conversion they exercise; convert runs it and
 * bytesOf copies the result by its size, so that zero bytes take part in the comparison. Character
 * set conversions are expected to fail by exception, the wide ones by a null array and, where one
 * is passed, an error code.
 */
#include "support/conversion.h"
#include "support/conversionexception.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Conversion = Basalt::StringData (*)(const char *, std::size_t);

std::string bytesOf(const Basalt::StringData &data)
{
    return std::string(data.data.get(), data.size);
}

std::string convert(Conversion conversion, const std::string &input)
{
    return bytesOf(conversion(input.data(), input.size()));
}

std::string repeated(const std::string &text, int times)
{
    std::string result;
    for (int i = 0; i != times; ++i) {
        result += text;
    }
    return result;
}

TEST(CharacterSetConversionTest, ConvertsBetweenTheFixedCharacterSets)
{
    const std::string utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, a-umlaut, euro sign, emoji
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one. Five units make ten bytes: one each for a, a-umlaut and the euro sign, and the
    // surrogate pair D83D DE00 for the emoji.
    const std::string utf16LE("a\0\xE4\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    const std::string utf16BE("\0a\0\xE4\x20\xAC\xD8\x3D\xDE\x00", 10);
    // Each unit of U+4E2D takes two bytes in UTF-16 and three in UTF-8: the output has to grow.
    const std::string longUtf8 = repeated("\xE4\xB8\xAD", 1000);
    // 2000 bytes come in and 3000 go out, so a buffer of the input's size would be too small.
    const std::string longUtf16LE = repeated(std::string("\x2D\x4E", 2), 1000);
    const struct
    {
        const char *name;
        Conversion conversion;
        std::string input;
        std::string expected;
    } cases[] = {
        {"UTF-8 to UTF-16LE", Basalt::utf8ToUtf16LE, utf8, utf16LE},
        {"UTF-16LE to UTF-8", Basalt::utf16LEToUtf8, utf16LE, utf8},
        {"UTF-8 to UTF-16BE", Basalt::utf8ToUtf16BE, utf8, utf16BE},
        {"UTF-16BE to UTF-8", Basalt::utf16BEToUtf8, utf16BE, utf8},
        {"Latin-1 to UTF-8", Basalt::latin1ToUtf8, "a\xE4\xFF", "a\xC3\xA4\xC3\xBF"},
        {"UTF-8 to Latin-1", Basalt::utf8ToLatin1, "a\xC3\xA4\xC3\xBF", "a\xE4\xFF"},
        {"growing output", Basalt::utf16LEToUtf8, longUtf16LE, longUtf8},
        {"one unit growing from nothing", Basalt::utf16LEToUtf8, std::string("\xAC\x20", 2), "\xE2\x82\xAC"},
        {"empty input", Basalt::utf8ToUtf16LE, "", ""},
        {"incomplete sequence at the end is left out", Basalt::utf8ToUtf16LE, "a\xC3", std::string("a\0", 2)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(convert(c.conversion, c.input), c.expected) << c.name;
    }
}

TEST(CharacterSetConversionTest, RejectsInvalidSequences)
{
    const struct
    {
        const char *name;
        Conversion conversion;
        std::string input;
    } cases[] = {
        {"character outside Latin-1", Basalt::utf8ToLatin1, "a\xE2\x82\xAC"},
        {"byte that starts no UTF-8 sequence", Basalt::utf8ToUtf16LE, "a\xFFz"},
        {"lone low surrogate", Basalt::utf16LEToUtf8, std::string("\x00\xDC", 2)},
    };
    for (const auto &c : cases) {
        try {
            convert(c.conversion, c.input);
            // Reached only when nothing was thrown; it records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << c.name << " was converted";
        } catch (const Basalt::ConversionException &e) {
            EXPECT_STREQ(e.what(), "Invalid multibyte sequence in the input.") << c.name;
        }
    }
}

TEST(CharacterSetConversionTest, AFailedConversionLeavesTheNextOneIntact)
{
    // Two bytes of a three-byte character and then z: the failure happens inside a character. No
    // trace of it may remain in what the next call converts.
    EXPECT_THROW(convert(Basalt::utf8ToUtf16LE, "\xE4\xB8"
                                                "z"),
                 Basalt::ConversionException);
    EXPECT_EQ(convert(Basalt::utf8ToUtf16LE, "\xE4\xB8\xAD"), "\x2D\x4E");
}

TEST(CharacterSetConversionTest, EveryThreadConvertsWithItsOwnDescriptor)
{
    std::string fromThread;
    // The join comes before the result is read, so the two threads do not touch the string at
    // once. The main thread then converts after the worker has ended.
    std::thread worker([&] { fromThread = convert(Basalt::latin1ToUtf8, "\xE4"); });
    worker.join();
    EXPECT_EQ(fromThread, "\xC3\xA4");
    EXPECT_EQ(convert(Basalt::latin1ToUtf8, "\xE4"), "\xC3\xA4");
}

TEST(CharacterSetConversionTest, ConvertsBetweenNamedCharacterSets)
{
    const std::string input = "\xC3\xA4";
    // The factor of 0.1 is far below the real growth from two bytes to four, and still the whole
    // result must come out.
    EXPECT_EQ(bytesOf(Basalt::convertString("UTF-8", "UTF-32BE", input.data(), input.size(), 0.1f)),
              std::string("\0\0\0\xE4", 4));
    // At A4, ISO-8859-15 has the euro sign where Latin-1 has the currency sign, so the result
    // shows that the named set was used.
    EXPECT_EQ(bytesOf(Basalt::convertString("ISO-8859-15", "UTF-8", "\xA4", 1)), "\xE2\x82\xAC");
}

TEST(CharacterSetConversionTest, AnyOutputSizeFactorConverts)
{
    const std::string input = "a\xC3\xA4";
    const std::string expected("a\0\xE4\0", 4);
    // NaN compares false with every number, so a plain range check can let it through.
    for (const float factor : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.1f, 3.0f}) {
        EXPECT_EQ(bytesOf(Basalt::convertString("UTF-8", "UTF-16LE", input.data(), input.size(), factor)), expected)
            << factor;
    }
}

TEST(CharacterSetConversionTest, UnknownCharacterSetHasNoDescriptor)
{
    try {
        Basalt::convertString("UTF-8", "NO-SUCH-CHARSET", "a", 1);
        ADD_FAILURE() << "converted to an unknown character set";
    } catch (const Basalt::ConversionException &e) {
        EXPECT_STREQ(e.what(), "Unable to allocate descriptor for character set conversion.");
    }
}

std::vector<char16_t> unitsOf(const Basalt::WideStringData &wide)
{
    return std::vector<char16_t>(wide.data.get(), wide.data.get() + wide.size);
}

TEST(Utf8ToWideTest, CountsTheTerminatingZeroWhenTheInputDoes)
{
    const std::vector<char16_t> withZero{u'a', u'\u00E4', 0};
    // Starts as a failure to show that success clears it.
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(unitsOf(Basalt::utf8ToWide(error, std::string("a\xC3\xA4"))), withZero);
    EXPECT_FALSE(error);
    EXPECT_EQ(unitsOf(Basalt::utf8ToWide("a\xC3\xA4", -1)), withZero);
    // The three bytes are a and the two of a-umlaut; with this explicit length no zero is added. A
    // length of -1 takes the text up to and including its zero, hence the third unit above.
    EXPECT_EQ(unitsOf(Basalt::utf8ToWide("a\xC3\xA4", 3)), (std::vector<char16_t>{u'a', u'\u00E4'}));
    EXPECT_EQ(unitsOf(Basalt::utf8ToWide(std::string())), std::vector<char16_t>{0});
}

TEST(Utf8ToWideTest, ReportsFailuresByErrorCodeAndNullArray)
{
    std::error_code error;
    EXPECT_EQ(Basalt::utf8ToWide(error, "a\xFF", 2).data, nullptr);
    EXPECT_EQ(error, std::errc::illegal_byte_sequence);
    error.clear();
    // A length of 0 is an error here, whereas the empty std::string in the test above gives a
    // single zero unit.
    EXPECT_EQ(Basalt::utf8ToWide(error, "a", 0).data, nullptr);
    EXPECT_TRUE(error);
    EXPECT_EQ(Basalt::utf8ToWide("a\xFF", 2).data, nullptr);
}

TEST(TruncateAtTest, CutsBeforeTheFirstOccurrence)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {{"a=b=c", "a"}, {"abc", "abc"}, {"=x", ""}, {"", ""}};
    for (const auto &c : cases) {
        // truncateAt changes its argument in place, so each row works on a copy.
        std::string text = c.text;
        Basalt::truncateAt(text, '=');
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

} // namespace
