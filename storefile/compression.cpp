/*
 * Wraps zlib's one-shot compress and uncompress, putting the plain size in front of the stream so
 * that the reader can allocate its output in one go. compressPayload writes the prefix and then
 * compresses behind it; decompressPayload reads the prefix back, caps it by what the stream could
 * yield, and trims the buffer to what came out. Both check the input size before allocating, and
 * neither keeps state between calls.
 */
#include "storefile/compression.h"

#include "storefile/cryptoexception.h"
#include "storefile/parsingexception.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include <zlib.h>

namespace Io {

namespace {

constexpr std::size_t sizePrefixLength = 8;
// Deflate cannot expand data by more than this factor (a 258-byte match in about two bits), so a
// stored size beyond it is a lie and must not decide how much memory we take.
constexpr std::uint64_t deflateMaximumRatio = 1032;
// Keeps the bound above zero even for an empty stream: 0 * 1032 + 64 = 64.
constexpr std::uint64_t deflateSlack = 64;

} // namespace

SecretBytes compressPayload(const char *plain, std::size_t size)
{
    if (size > compressedSizeLimit) {
        throw CryptoException("size exceeds limit");
    }
    const auto bound = compressBound(static_cast<uLong>(size));
    SecretBytes result(sizePrefixLength + bound);
    for (std::size_t i = 0; i != sizePrefixLength; ++i) {
        result[i] = static_cast<char>((static_cast<std::uint64_t>(size) >> (8 * i)) & 0xFF);
    }
    uLongf compressedSize = bound;
    const auto status = compress(reinterpret_cast<Bytef *>(result.data() + sizePrefixLength), &compressedSize,
                                 reinterpret_cast<const Bytef *>(plain), static_cast<uLong>(size));
    switch (status) {
    case Z_OK:
        break;
    case Z_BUF_ERROR:
        throw std::runtime_error("Compressing failed. The destination buffer was too small.");
    case Z_MEM_ERROR:
        throw std::runtime_error("Compressing failed. The source buffer was too small.");
    default:
        throw std::runtime_error("Compressing failed.");
    }
    result.resize(sizePrefixLength + compressedSize);
    return result;
}

SecretBytes decompressPayload(const char *compressed, std::size_t size)
{
    if (size < sizePrefixLength) {
        throw ParsingException("File is truncated (decompressed size expected).");
    }
    if (size > compressedSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    std::uint64_t storedSize = 0;
    for (std::size_t i = 0; i != sizePrefixLength; ++i) {
        // Goes through unsigned char because plain char may be signed: 0xE8 would then widen with
        // every upper bit set and swamp the other bytes. E8 03 followed by six zeros gives 0xE8 +
        // 0x300 = 1000.
        storedSize |= static_cast<std::uint64_t>(static_cast<unsigned char>(compressed[i])) << (8 * i);
    }
    if (storedSize > compressedSizeLimit) {
        throw ParsingException("Decompressed size exceeds limit.");
    }
    const std::uint64_t streamSize = size - sizePrefixLength;
    // A 10-byte stream is granted at most 10 * 1032 + 64 = 10384 bytes, so a prefix claiming
    // 1000000 allocates 10384, while one claiming 500 allocates 500.
    const auto capacity = std::min(storedSize, streamSize * deflateMaximumRatio + deflateSlack);
    SecretBytes result(static_cast<std::size_t>(capacity));
    uLongf plainSize = static_cast<uLongf>(capacity);
    // zlib wants a valid pointer even for an empty destination.
    char emptyTarget = 0;
    const auto status =
        uncompress(reinterpret_cast<Bytef *>(result.empty() ? &emptyTarget : result.data()), &plainSize,
                   reinterpret_cast<const Bytef *>(compressed + sizePrefixLength), static_cast<uLong>(streamSize));
    switch (status) {
    case Z_OK:
        break;
    case Z_BUF_ERROR:
        throw ParsingException("Decompressing failed. The destination buffer was too small.");
    case Z_MEM_ERROR:
        throw ParsingException("Decompressing failed. The source buffer was too small.");
    case Z_DATA_ERROR:
        throw ParsingException("Decompressing failed. The input data was corrupted or incomplete.");
    default:
        throw ParsingException("Decompressing failed.");
    }
    if (plainSize == 0) {
        throw ParsingException("Decompressed buffer is empty.");
    }
    // uncompress has replaced the capacity with the real length, which may be below the stored
    // size: the prefix acts as an upper limit, not as an exact length.
    result.resize(plainSize);
    return result;
}

} // namespace Io
