#pragma once

// Constants of the store file's outer layout, shared by the writer, the loader and the header probe.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Io::FileFormat {

// "qorv" read as a little-endian u32.
inline constexpr std::uint32_t signature = 0x76726F71;
inline constexpr std::uint32_t newestVersion = 6;
// The first version with a flags byte, with an extended header, with an encrypted extended header.
inline constexpr std::uint32_t flagsVersion = 3;
inline constexpr std::uint32_t extendedHeaderVersion = 4;
inline constexpr std::uint32_t encryptedExtendedHeaderVersion = 5;
inline constexpr std::uint32_t passwordHashingVersion = 6;

inline constexpr std::uint8_t encryptedBit = 0x80;
inline constexpr std::uint8_t vectorPresentBit = 0x40;
inline constexpr std::uint8_t compressedBit = 0x20;

inline constexpr std::size_t maximumHeaderSize = std::numeric_limits<std::uint16_t>::max();
inline constexpr std::uint64_t cipherSizeLimit = std::numeric_limits<std::int32_t>::max();
// The writer stores 1 to 100; anything far beyond is a hostile file that would burn time.
inline constexpr std::uint32_t maximumHashCount = 1'000'000;
inline constexpr std::uint32_t minimumDrawnHashCount = 1;
inline constexpr std::uint32_t maximumDrawnHashCount = 100;

} // namespace Io::FileFormat

namespace Io::FileFormat {

// Raised by saving, writing and exporting a store that has no tree.
inline constexpr const char *missingRootMessage = "Root entry has not been created.";

} // namespace Io::FileFormat
