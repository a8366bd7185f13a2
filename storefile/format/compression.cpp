#include "storefile/format/compression.h"

#include "storefile/cryptoexception.h"
#include "storefile/parsingexception.h"

#include "support/platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <libdeflate.h>
#include <openssl/crypto.h>
#include <zlib.h>

namespace Io {

namespace {

constexpr std::size_t sizePrefixLength = 8;
// Deflate cannot expand data by more than this factor (a 258-byte match in about two bits), so a
// stored size beyond it is a lie and must not decide how much memory we take.
constexpr std::uint64_t deflateMaximumRatio = 1032;
constexpr std::uint64_t deflateSlack = 64;
// Honest stores compress about fourfold; up to this ratio the stored size is taken at its word.
constexpr std::size_t trustedRatio = 8;
constexpr std::size_t trustedSlack = 64 * 1024;
// zlib's default level, the one stores have always been written with.
constexpr int compressionLevel = 6;

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};
struct DecompressorDeleter
{
    void operator()(libdeflate_decompressor *decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// Faults in the pages of a large output buffer on another thread while inflate fills it from the
// front: the system zeroes them there, ahead of the inflater, instead of on its first write to each.
class BackgroundPrefault
{
public:
    explicit BackgroundPrefault(PlainBuffer &output)
    {
        // The heap hands out memory earlier loads have faulted in already.
        if (output.onHeap() || output.empty()) {
            return;
        }
        try {
            m_thread = std::jthread(
                [data = output.data(), size = output.size()] { Basalt::Platform::prefaultPages(data, size); });
        } catch (const std::system_error &) {
            // The inflater's writes fault the pages in.
        }
    }

    void finish()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::jthread m_thread;
};

// Whether the stored size may be allocated before a byte is inflated: a size deflate could produce
// from this much input, and one an honest store comes near.
bool storedSizeIsPlausible(std::uint64_t storedSize, std::uint64_t streamSize)
{
    return storedSize != 0 && storedSize <= streamSize * deflateMaximumRatio &&
           storedSize <= streamSize * trustedRatio + trustedSlack;
}

// Inflates the whole stream at once into `output`, sized to the stored size, the fast way. False on
// any failure, which the streaming inflate then reports with zlib's own outcome. libdeflate's state
// holds no plain bytes, only code tables.
bool inflateWhole(const unsigned char *input, std::size_t inputSize, std::size_t storedSize, PlainBuffer &output)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
        return false;
    }
    // Shrunk to what comes out, or dropped.
    output.resizeForOverwrite(storedSize);
    BackgroundPrefault prefault(output);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // Asking for the consumed length lets bytes follow the stream and the stored size be larger than
    // the plain bytes, as with zlib's uncompress.
    const auto result = libdeflate_zlib_decompress_ex(decompressor.get(), input, inputSize, output.data(),
                                                      output.size(), &consumed, &produced);
    // Before the buffer may go.
    prefault.finish();
    if (result != LIBDEFLATE_SUCCESS || produced == 0) {
        // Whatever it wrote before it gave up is wiped with the buffer; the streaming inflate starts afresh.
        output = PlainBuffer();
        return false;
    }
    output.shrinkToWritten(produced);
    return true;
}

[[noreturn]] void throwInflateFailure(int status)
{
    switch (status) {
    case Z_BUF_ERROR:
        throw ParsingException("Decompressing failed. The destination buffer was too small.");
    case Z_MEM_ERROR:
        throw ParsingException("Decompressing failed. The source buffer was too small.");
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
        throw ParsingException("Decompressing failed. The input data was corrupted or incomplete.");
    default:
        throw ParsingException("Decompressing failed.");
    }
}

// What zlib's uncompress does into a buffer of `capacity` bytes, with the same results (a full
// buffer is Z_BUF_ERROR, input that ends while there is room is Z_DATA_ERROR), but the buffer grows
// only as plain bytes actually come out: a stored size that lies costs no memory.
std::size_t inflateBounded(const unsigned char *input, std::size_t inputSize, std::size_t capacity, PlainBuffer &output)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throwInflateFailure(Z_MEM_ERROR);
    }
    const std::unique_ptr<z_stream, int (*)(z_stream *)> streamEnd(&stream, inflateEnd);
    stream.next_in = const_cast<Bytef *>(input); // zlib's input is never written
    stream.avail_in = static_cast<uInt>(inputSize);
    output.resize(std::min(capacity, inputSize * trustedRatio + trustedSlack));
    // uncompress gives a zero-sized destination one byte of its own, and any byte landing there
    // counts as corrupt data.
    unsigned char zeroCapacityByte = 0;
    std::size_t produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == output.size() && output.size() < capacity) {
            output.resize(std::min(capacity, std::max(output.size() * 2, std::size_t{4096})));
        }
        if (capacity == 0) {
            stream.next_out = &zeroCapacityByte;
            stream.avail_out = stream.total_out ? 0u : 1u;
        } else {
            stream.next_out = reinterpret_cast<Bytef *>(output.data() + produced);
            stream.avail_out =
                static_cast<uInt>(std::min<std::size_t>(output.size() - produced, std::numeric_limits<uInt>::max()));
        }
        const auto room = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        if (capacity != 0) {
            produced += room - stream.avail_out;
        }
    }
    OPENSSL_cleanse(&zeroCapacityByte, sizeof zeroCapacityByte);
    if (status == Z_BUF_ERROR) {
        const bool roomLeft = capacity == 0 ? true : produced < capacity;
        throwInflateFailure(roomLeft ? Z_DATA_ERROR : Z_BUF_ERROR);
    }
    if (status != Z_STREAM_END) {
        throwInflateFailure(status);
    }
    if (capacity == 0 && stream.total_out) {
        throwInflateFailure(Z_DATA_ERROR);
    }
    // zlib wrote the first `produced` bytes and nothing behind them.
    output.shrinkToWritten(produced);
    return produced;
}

} // namespace

SecretBytes compressPayload(const char *plain, std::size_t size)
{
    if (size > compressedSizeLimit) {
        throw CryptoException("size exceeds limit");
    }
    // libdeflate writes a standard zlib stream (every zlib reader takes it), in about two thirds of
    // zlib's time; its bytes differ from zlib's at the same level.
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(compressionLevel));
    if (!compressor) {
        // Its state is all it allocates: a save that fails here lacks memory, like any other.
        throw std::bad_alloc();
    }
    const auto bound = libdeflate_zlib_compress_bound(compressor.get(), size);
    SecretBytes result(sizePrefixLength + bound);
    for (std::size_t i = 0; i != sizePrefixLength; ++i) {
        result[i] = static_cast<char>((static_cast<std::uint64_t>(size) >> (8 * i)) & 0xFF);
    }
    const auto compressedSize =
        libdeflate_zlib_compress(compressor.get(), plain, size, result.data() + sizePrefixLength, bound);
    if (compressedSize == 0) {
        throw std::runtime_error("Compressing failed. The destination buffer was too small.");
    }
    result.resize(sizePrefixLength + compressedSize);
    return result;
}

PlainBuffer decompressPayload(const char *compressed, std::size_t size)
{
    if (size < sizePrefixLength) {
        throw ParsingException("File is truncated (decompressed size expected).");
    }
    if (size > compressedSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    std::uint64_t storedSize = 0;
    for (std::size_t i = 0; i != sizePrefixLength; ++i) {
        storedSize |= static_cast<std::uint64_t>(static_cast<unsigned char>(compressed[i])) << (8 * i);
    }
    if (storedSize > compressedSizeLimit) {
        throw ParsingException("Decompressed size exceeds limit.");
    }
    PlainBuffer result;
    const std::uint64_t streamSize = size - sizePrefixLength;
    const auto *stream = reinterpret_cast<const unsigned char *>(compressed + sizePrefixLength);
    if (storedSizeIsPlausible(storedSize, streamSize) &&
        inflateWhole(stream, static_cast<std::size_t>(streamSize), static_cast<std::size_t>(storedSize), result)) {
        return result;
    }
    const auto capacity = std::min(storedSize, streamSize * deflateMaximumRatio + deflateSlack);
    const auto plainSize =
        inflateBounded(stream, static_cast<std::size_t>(streamSize), static_cast<std::size_t>(capacity), result);
    if (plainSize == 0) {
        throw ParsingException("Decompressed buffer is empty.");
    }
    return result;
}

} // namespace Io
