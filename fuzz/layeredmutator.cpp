/*
 * Mutates a store beneath its encryption and compression. On an even seed, mutateStore has unwrap
 * parse the clear front of the file and take the layers off the rest, lets libFuzzer mutate the
 * plain bytes, and has wrap put the layers back behind the unchanged front. Wherever that path
 * gives up, the input buffer is still untouched and gets libFuzzer's ordinary byte mutation
 * instead.
 */
#include "fuzz/layeredmutator.h"

#include "fuzz/fuzzpassword.h"
#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/cipher.h"
#include "storefile/format/compression.h"
#include "storefile/format/fileformat.h"

#include <cstring>
#include <exception>
#include <optional>
#include <random>
#include <string>

// Defined by the libFuzzer runtime; it mutates in place and returns the new size, at most maxSize.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

namespace Fuzz {

namespace {

using Io::FileFormat::compressedBit;
using Io::FileFormat::encryptedBit;
using Io::FileFormat::vectorPresentBit;
// Room a mutation may add to the plain payload.
constexpr std::size_t growth = 64;

// A store taken apart: the bytes in front of the payload as they were, how the payload is wrapped,
// and the plain payload itself.
struct Layers
{
    std::string head;
    bool encrypted = false;
    bool compressed = false;
    std::uint32_t hashCount = 0;
    Io::InitialisationVector vector{};
    std::string plain;
};

// Reads forward through the input without checking bounds itself, so has must be asked before each
// read or skip. That keeps m_position at or below m_size; beyond it the unsigned subtraction in
// has would wrap and accept nearly any count.
class Cursor
{
public:
    Cursor(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}

    bool has(std::size_t count) const { return m_size - m_position >= count; }
    std::uint32_t little32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i != 4; ++i) {
            value |= static_cast<std::uint32_t>(m_data[m_position++]) << (8 * i);
        }
        return value;
    }
    std::uint32_t big(std::size_t count)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i != count; ++i) {
            value = value << 8 | m_data[m_position++];
        }
        return value;
    }
    void skip(std::size_t count) { m_position += count; }
    std::size_t position() const { return m_position; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Gives nothing for a store that is cut short before its payload, has no layer to take off or does
// not open with the seed password.
std::optional<Layers> unwrap(const std::uint8_t *data, std::size_t size)
{
    Cursor cursor(data, size);
    if (!cursor.has(8) || std::memcmp(data, "qorv", 4) != 0) {
        return std::nullopt;
    }
    cursor.skip(4);
    const auto version = cursor.little32();
    Layers layers;
    // Versions 1 and 2 have no flags byte, so the version alone tells how they are wrapped; from
    // version 3 on the flags replace these values.
    bool vectorPresent = version == 2;
    layers.encrypted = version == 1 || version == 2;
    if (version > 6) {
        return std::nullopt;
    }
    if (version >= 3) {
        if (!cursor.has(1)) {
            return std::nullopt;
        }
        const auto flags = static_cast<std::uint8_t>(cursor.big(1));
        layers.encrypted = flags & encryptedBit;
        layers.compressed = flags & compressedBit;
        vectorPresent = flags & vectorPresentBit;
    }
    if (version >= 4) {
        if (!cursor.has(2)) {
            return std::nullopt;
        }
        const auto length = cursor.big(2);
        if (!cursor.has(length)) {
            return std::nullopt;
        }
        cursor.skip(length);
    }
    if (version == 6 && layers.encrypted) {
        if (!cursor.has(4)) {
            return std::nullopt;
        }
        layers.hashCount = cursor.big(4);
        // The count comes from the input, so it is bounded before a key is derived with it.
        if (layers.hashCount > 1000) {
            return std::nullopt;
        }
    }
    if (layers.encrypted && vectorPresent) {
        if (!cursor.has(layers.vector.size())) {
            return std::nullopt;
        }
        std::memcpy(layers.vector.data(), data + cursor.position(), layers.vector.size());
        cursor.skip(layers.vector.size());
    }
    if (!layers.encrypted && !layers.compressed) {
        return std::nullopt;
    }
    // Takes in the hash count and vector too, so the values wrap encrypts with still match those
    // in the file.
    layers.head.assign(reinterpret_cast<const char *>(data), cursor.position());
    const char *payload = reinterpret_cast<const char *>(data) + cursor.position();
    Io::SecretBytes bytes(payload, payload + (size - cursor.position()));
    try {
        // Encryption is the outer layer and comes off first; wrap goes the other way round.
        if (layers.encrypted) {
            bytes = Io::decryptAes256Cbc(Io::AesKey(seedPassword, layers.hashCount), layers.vector, bytes.data(),
                                         bytes.size());
        }
        if (layers.compressed) {
            const auto plain = Io::decompressPayload(bytes.data(), bytes.size());
            bytes.assign(plain.data(), plain.data() + plain.size());
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    layers.plain.assign(bytes.begin(), bytes.end());
    return layers;
}

std::string wrap(const Layers &layers)
{
    Io::SecretBytes bytes(layers.plain.begin(), layers.plain.end());
    if (layers.compressed) {
        bytes = Io::compressPayload(bytes.data(), bytes.size());
    }
    if (layers.encrypted) {
        bytes =
            Io::encryptAes256Cbc(Io::AesKey(seedPassword, layers.hashCount), layers.vector, bytes.data(), bytes.size());
    }
    return layers.head + std::string(bytes.begin(), bytes.end());
}

} // namespace

std::size_t mutateStore(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    if (seed % 2 == 0) {
        if (auto layers = unwrap(data, size)) {
            const auto plainSize = layers->plain.size();
            // A plain payload of 100 bytes gets a buffer of 164, of which the first 100 are the
            // input and the rest is room to grow.
            layers->plain.resize(plainSize + growth);
            const auto mutatedSize = LLVMFuzzerMutate(reinterpret_cast<std::uint8_t *>(layers->plain.data()), plainSize,
                                                      layers->plain.size());
            layers->plain.resize(mutatedSize);
            const std::string store = wrap(*layers);
            // The rewrapped store can outgrow the caller's buffer; it is then dropped, and data is
            // mutated as raw bytes below.
            if (store.size() <= maxSize) {
                std::memcpy(data, store.data(), store.size());
                return store.size();
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

} // namespace Fuzz
