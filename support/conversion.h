#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace Basalt {

// Character-set conversions ------------------------------------------------------------------------

struct CFreeDeleter
{
    void operator()(void *pointer) const noexcept { std::free(pointer); }
};

// The output of a character-set conversion: a buffer from the C allocator (not zero-terminated) and
// its size in bytes.
struct StringData
{
    std::unique_ptr<char[], CFreeDeleter> data;
    std::size_t size = 0;
};

// Converts inputSize bytes from fromCharset to toCharset with iconv. The output buffer starts at
// inputSize * outputSizeFactor bytes and grows as needed. An incomplete sequence at the end of the
// input ends the conversion. Throws ConversionException when no descriptor can be opened or the input
// holds an invalid sequence.
StringData convertString(const char *fromCharset, const char *toCharset, const char *input, std::size_t inputSize,
                         float outputSizeFactor = 1.0f);

// The same with descriptors kept per thread.
StringData utf8ToUtf16LE(const char *input, std::size_t inputSize);
StringData utf16LEToUtf8(const char *input, std::size_t inputSize);
StringData utf8ToUtf16BE(const char *input, std::size_t inputSize);
StringData utf16BEToUtf8(const char *input, std::size_t inputSize);
StringData latin1ToUtf8(const char *input, std::size_t inputSize);
StringData utf8ToLatin1(const char *input, std::size_t inputSize);

// UTF-16 code units in native byte order; size counts the terminating zero when the input's count did.
// data is null on failure.
struct WideStringData
{
    std::unique_ptr<char16_t[]> data;
    std::int32_t size = 0;
};

// inputSize -1 means input is zero-terminated (the zero is converted as well). Failures (an empty or
// invalid input) set error and give a null array.
WideStringData utf8ToWide(std::error_code &error, const char *input, int inputSize);
// Converts the string with its terminating zero.
WideStringData utf8ToWide(std::error_code &error, const std::string &input);
WideStringData utf8ToWide(const char *input, int inputSize);
WideStringData utf8ToWide(const std::string &input);

// Cuts text before the first occurrence of character.
void truncateAt(std::string &text, char character);

// Base64 (standard alphabet, "=" padding, no line breaks) -----------------------------------------

std::string encodeBase64(const std::uint8_t *data, std::uint32_t size);
// Throws ConversionException for a size that is no multiple of 4, a character outside the alphabet
// and misplaced padding.
std::pair<std::unique_ptr<std::uint8_t[]>, std::uint32_t> decodeBase64(const char *encoded, std::uint32_t size);

// Formatting ---------------------------------------------------------------------------------------

// "5 bytes", "1.50 KiB", and with includeByteCount above 1024 bytes "1.50 KiB (1536 byte)".
std::string formatDataSize(std::uint64_t sizeInBytes, bool includeByteCount = false);

// A rate given in kbit/s, in bit/s to Gbit/s or (useByteUnits) byte/s to GiB/s, three significant digits.
std::string formatBitrate(double kilobitsPerSecond, bool useByteUnits = false);

} // namespace Basalt
