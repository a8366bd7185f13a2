/*
 * Converts text between character sets with iconv and hands the bytes back in a C-allocated buffer
 * that grows as needed. Every conversion goes through one loop, which resets the descriptor, feeds
 * the input and then lets the target write its closing state. The functions with fixed charsets
 * reuse one descriptor per thread, while the general one opens and closes its own on each call.
 * The wide-string functions build on the UTF-16 ones and turn conversion errors into error codes.
 */
#include "support/conversion.h"

#include "support/conversionexception.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include <iconv.h>

namespace Basalt {

namespace {

constexpr const char *descriptorFailure = "Unable to allocate descriptor for character set conversion.";
constexpr const char *invalidSequence = "Invalid multibyte sequence in the input.";

const iconv_t invalidDescriptor = reinterpret_cast<iconv_t>(-1);

// A small factor (÷ 2) with little input left would grow the buffer by nothing and never finish.
constexpr std::size_t minimumGrowth = 16;

std::size_t scaled(std::size_t size, double factor)
{
    // A factor that is no positive number leaves the buffer to the minimum growth: converting such a
    // product, or a too large one, to size_t would be undefined. The cap still fails to allocate and
    // cannot wrap when added to the capacity.
    const double product = static_cast<double>(size) * factor;
    constexpr auto largest = std::numeric_limits<std::size_t>::max() / 2;
    // NaN is not greater than 0, so the negated test catches it as well.
    if (!(product > 0)) {
        return 0;
    }
    return product < static_cast<double>(largest) ? static_cast<std::size_t>(product) : largest;
}

StringData runConversion(iconv_t descriptor, const char *input, std::size_t inputSize, double factor)
{
    // Back to the initial state in case an earlier conversion on this descriptor failed half-way.
    ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr);

    // Even empty input gets 16 bytes, so malloc is never asked for 0, where a null result need not
    // mean failure. 5 bytes at factor 2.0 also start with 16, 20 bytes with 40.
    std::size_t capacity = std::max(scaled(inputSize, factor), minimumGrowth);
    StringData result;
    result.data.reset(static_cast<char *>(std::malloc(capacity)));
    if (!result.data) {
        throw std::bad_alloc();
    }
    char *in = const_cast<char *>(input);
    std::size_t inLeft = inputSize;
    char *out = result.data.get();
    std::size_t outLeft = capacity;
    // After the input, a stateful target may still have to write its return to the initial state.
    bool finishing = false;
    for (;;) {
        const auto converted = finishing ? ::iconv(descriptor, nullptr, nullptr, &out, &outLeft)
                                         : ::iconv(descriptor, &in, &inLeft, &out, &outLeft);
        if (converted != static_cast<std::size_t>(-1)) {
            if (finishing) {
                break;
            }
            finishing = true;
            continue;
        }
        // iconv has moved in and out past what it converted, so the loop resumes there. 200 bytes
        // of UTF-16LE at factor 0.5 start with 100; if each unit needs 3 bytes, 33 units fill 99,
        // 134 input bytes remain, and the buffer grows by 67 to 167.
        if (errno == E2BIG) {
            // Taken before realloc, since out points into the block that may move.
            const std::size_t written = capacity - outLeft;
            const std::size_t growth = std::max(scaled(inLeft, factor), minimumGrowth);
            auto grown = static_cast<char *>(std::realloc(result.data.get(), capacity + growth));
            if (!grown) {
                throw std::bad_alloc();
            }
            // realloc has already disposed of the old block; without the release, reset would free
            // it a second time.
            static_cast<void>(result.data.release());
            result.data.reset(grown);
            capacity += growth;
            out = grown + written;
            outLeft += growth;
        } else if (errno == EINVAL && !finishing) {
            // An incomplete sequence at the end: keep what was converted.
            finishing = true;
        } else {
            throw ConversionException(invalidSequence);
        }
    }
    result.size = capacity - outLeft;
    return result;
}

// Opens an iconv descriptor on first use and closes it at destruction. It keeps only the pointers
// to the charset names, so they must outlive it. A descriptor carries conversion state, so two
// conversions may not use it at once.
class Descriptor
{
public:
    Descriptor(const char *fromCharset, const char *toCharset)
        : m_fromCharset(fromCharset)
        , m_toCharset(toCharset)
    {}
    ~Descriptor()
    {
        if (m_descriptor != invalidDescriptor) {
            ::iconv_close(m_descriptor);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    iconv_t get()
    {
        // After a failed open the member still holds the invalid value, so the next call tries
        // again.
        if (m_descriptor == invalidDescriptor) {
            m_descriptor = ::iconv_open(m_toCharset, m_fromCharset);
            if (m_descriptor == invalidDescriptor) {
                throw ConversionException(descriptorFailure);
            }
        }
        return m_descriptor;
    }

private:
    const char *m_fromCharset;
    const char *m_toCharset;
    iconv_t m_descriptor = invalidDescriptor;
};

} // namespace

StringData convertString(const char *fromCharset, const char *toCharset, const char *input, std::size_t inputSize,
                         float outputSizeFactor)
{
    Descriptor descriptor(fromCharset, toCharset);
    return runConversion(descriptor.get(), input, inputSize, outputSizeFactor);
}

// Each thread opens its own descriptors on first use; they close when the thread ends.

StringData utf8ToUtf16LE(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("UTF-8", "UTF-16LE");
    return runConversion(descriptor.get(), input, inputSize, 2.0);
}

StringData utf16LEToUtf8(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("UTF-16LE", "UTF-8");
    // Half the size is exact for ASCII; other text needs more and goes through the growth step.
    return runConversion(descriptor.get(), input, inputSize, 0.5);
}

StringData utf8ToUtf16BE(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("UTF-8", "UTF-16BE");
    return runConversion(descriptor.get(), input, inputSize, 2.0);
}

StringData utf16BEToUtf8(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("UTF-16BE", "UTF-8");
    return runConversion(descriptor.get(), input, inputSize, 0.5);
}

StringData latin1ToUtf8(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("ISO-8859-1", "UTF-8");
    return runConversion(descriptor.get(), input, inputSize, 1.0);
}

StringData utf8ToLatin1(const char *input, std::size_t inputSize)
{
    thread_local Descriptor descriptor("UTF-8", "ISO-8859-1");
    return runConversion(descriptor.get(), input, inputSize, 1.0);
}

WideStringData utf8ToWide(std::error_code &error, const char *input, int inputSize)
{
    WideStringData result;
    if (!input || inputSize == 0 || inputSize < -1) {
        error = std::make_error_code(std::errc::invalid_argument);
        return result;
    }
    const std::size_t size = inputSize == -1 ? std::strlen(input) + 1 : static_cast<std::size_t>(inputSize);
    // Only ConversionException becomes an error code; std::bad_alloc from either allocation
    // reaches the caller.
    try {
        const auto units =
            std::endian::native == std::endian::little ? utf8ToUtf16LE(input, size) : utf8ToUtf16BE(input, size);
        const std::size_t count = units.size / sizeof(char16_t);
        // Only the -1 path can get here: UTF-8 never gives more units than it has bytes, and a
        // given inputSize already fits.
        if (count > 0x7FFFFFFF) {
            error = std::make_error_code(std::errc::value_too_large);
            return result;
        }
        // The copy is needed because the converted buffer must go to free, while the result's
        // array goes to delete[].
        result.data = std::make_unique<char16_t[]>(count);
        std::memcpy(result.data.get(), units.data.get(), count * sizeof(char16_t));
        result.size = static_cast<std::int32_t>(count);
        error.clear();
    } catch (const ConversionException &) {
        error = std::make_error_code(std::errc::illegal_byte_sequence);
    }
    return result;
}

WideStringData utf8ToWide(std::error_code &error, const std::string &input)
{
    // The + 1 takes in the zero behind c_str(), so an empty string succeeds with one zero unit.
    // Sizes from 0x7FFFFFFE on use -1, which keeps the cast within int.
    return utf8ToWide(error, input.c_str(), input.size() < 0x7FFFFFFE ? static_cast<int>(input.size() + 1) : -1);
}

WideStringData utf8ToWide(const char *input, int inputSize)
{
    // The caller can tell a failure only by the null data.
    std::error_code ignored;
    return utf8ToWide(ignored, input, inputSize);
}

WideStringData utf8ToWide(const std::string &input)
{
    std::error_code ignored;
    return utf8ToWide(ignored, input);
}

void truncateAt(std::string &text, char character)
{
    if (const auto position = text.find(character); position != std::string::npos) {
        text.resize(position);
    }
}

} // namespace Basalt
