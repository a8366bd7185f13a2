#pragma once

#include <cstddef>
#include <cstdint>

namespace Fuzz {

// libFuzzer's mutation, but for a store whose payload is compressed or encrypted with the seed
// password it mutates, every other time, the plain payload inside and wraps it up again, so that
// the records behind a valid ciphertext and a valid zlib stream get mutated too. Returns the new size.
std::size_t mutateStore(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned int seed);

} // namespace Fuzz
