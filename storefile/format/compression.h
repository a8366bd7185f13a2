#pragma once

#include "storefile/crypto/secretbytes.h"
#include "storefile/format/plainbuffer.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Io {

// zlib is called with 32-bit sizes: neither layer may be larger.
inline constexpr std::uint64_t compressedSizeLimit = std::numeric_limits<std::uint32_t>::max();

// The compressed layer of a store's payload: the plain size as u64 little-endian, then the zlib
// stream. Failures are std::runtime_error with the writer's texts.
SecretBytes compressPayload(const char *plain, std::size_t size);

// The inverse; failures are Io::ParsingException (malformed data) or Io::CryptoException (size
// limit) with the loader's texts.
PlainBuffer decompressPayload(const char *compressed, std::size_t size);

} // namespace Io
