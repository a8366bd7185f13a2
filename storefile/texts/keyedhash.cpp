/*
 * Draws a key on the first call and keeps it in a function-local static, so equal texts hash alike
 * until the process ends.
 */
#include "storefile/texts/keyedhash.h"

#include "storefile/crypto/crypto.h"

namespace Io {

namespace {

std::array<std::uint64_t, 2> drawKey()
{
    RandomDevice device;
    std::array<std::uint64_t, 2> key{};
    for (auto &half : key) {
        half = std::uint64_t(device()) << 32 | device();
    }
    return key;
}

} // namespace

std::uint64_t keyedHash(std::string_view text)
{
    static const auto key = drawKey();
    return sipHash<1, 3>(key, text);
}

} // namespace Io
