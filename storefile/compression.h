#pragma once

#include "storefile/secretbytes.h"

#include <cstddef>

namespace Io {

// The compressed layer of a store's payload: the plain size as u64 little-endian, then the zlib
// stream. Failures are std::runtime_error with the writer's texts.
SecretBytes compressPayload(const char *plain, std::size_t size);

// The inverse; failures are Io::ParsingException (malformed data) or Io::CryptoException (size
// limit) with the loader's texts.
SecretBytes decompressPayload(const char *compressed, std::size_t size);

} // namespace Io
