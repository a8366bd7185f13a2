#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Io {

// SipHash with `Compression` rounds per word and `Finalisation` rounds at the end, keyed with 128
// bits: no one who does not know the key can choose texts that collide.
template <int Compression, int Finalisation>
std::uint64_t sipHash(const std::array<std::uint64_t, 2> &key, std::string_view text)
{
    std::uint64_t v0 = key[0] ^ 0x736f6d6570736575u;
    std::uint64_t v1 = key[1] ^ 0x646f72616e646f6du;
    std::uint64_t v2 = key[0] ^ 0x6c7967656e657261u;
    std::uint64_t v3 = key[1] ^ 0x7465646279746573u;
    const auto rounds = [&](int count) {
        for (int round = 0; round != count; ++round) {
            v0 += v1;
            v1 = std::rotl(v1, 13) ^ v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16) ^ v2;
            v0 += v3;
            v3 = std::rotl(v3, 21) ^ v0;
            v2 += v1;
            v1 = std::rotl(v1, 17) ^ v2;
            v2 = std::rotl(v2, 32);
        }
    };
    const auto word = [](const char *bytes, std::size_t count) {
        std::uint64_t value = 0;
        for (std::size_t index = 0; index != count; ++index) {
            value |= std::uint64_t(static_cast<unsigned char>(bytes[index])) << (8 * index);
        }
        return value;
    };
    const std::size_t whole = text.size() / 8 * 8;
    for (std::size_t offset = 0; offset != whole; offset += 8) {
        const auto m = word(text.data() + offset, 8);
        v3 ^= m;
        rounds(Compression);
        v0 ^= m;
    }
    const auto last = word(text.data() + whole, text.size() - whole) | std::uint64_t(text.size() & 0xFF) << 56;
    v3 ^= last;
    rounds(Compression);
    v0 ^= last;
    v2 ^= 0xFF;
    rounds(Finalisation);
    return v0 ^ v1 ^ v2 ^ v3;
}

// SipHash-1-3 with a key drawn at random once per process: the hash of labels that tables of them
// use, so that a file cannot fill one chain of a table (see SiblingLabels).
std::uint64_t keyedHash(std::string_view text);

// keyedHash as the hash of a standard unordered container of texts.
struct KeyedTextHash
{
    std::size_t operator()(std::string_view text) const { return static_cast<std::size_t>(keyedHash(text)); }
};

} // namespace Io
