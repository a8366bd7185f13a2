#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Bench {

using BareKey = std::array<unsigned char, 32>;
using BareVector = std::array<unsigned char, 16>;

// What a store's payload costs without the store: a zlib stream written at the writer's level and
// AES-256-CBC, and the inverse, straight on the fastest codec Debian has for zlib streams
// (libdeflate, whole buffers) and OpenSSL. Failures throw std::runtime_error.
std::string bareSeal(std::string_view plain, const BareKey &key, const BareVector &vector);
std::string bareOpen(std::string_view sealed, std::size_t plainSize, const BareKey &key, const BareVector &vector);

} // namespace Bench
