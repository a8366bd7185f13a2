#pragma once

// Constants of the records inside the payload (categories, accounts, fields), shared by the writers
// and the readers; the outer layout of the file is in fileformat.h.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Io::RecordLayout {

// Bit 7 of a record's first byte tells an account from a category.
inline constexpr std::uint8_t accountMarker = 0x80;

// Record versions: the extended form carries extended data (and, for a category, its flags).
inline constexpr std::uint8_t nodePlainVersion = 0;
inline constexpr std::uint8_t nodeExtendedVersion = 1;
inline constexpr std::uint8_t accountPlainVersion = 0x80;
inline constexpr std::uint8_t accountExtendedVersion = 0x81;
inline constexpr std::uint8_t fieldPlainVersion = 0;
inline constexpr std::uint8_t fieldExtendedVersion = 1;

// Bit 7 of a category's extended flags: expanded by default.
inline constexpr std::uint8_t expandedFlag = 0x80;

// The u16 length of an extended block; a category's block holds its flags byte as well.
inline constexpr std::size_t maximumExtendedData = std::numeric_limits<std::uint16_t>::max();
inline constexpr std::size_t maximumNodeExtendedData = maximumExtendedData - 1;
// The u32 child and field counts.
inline constexpr std::size_t maximumChildCount = std::numeric_limits<std::uint32_t>::max();

// Child and field counts read from a file are unchecked, so only this many are reserved ahead of their
// records. A lying count can cost this much only for the categories still being read (at most the
// nesting limit); the others have shown their children.
inline constexpr std::uint32_t reservedChildren = 64;
inline constexpr std::uint32_t reservedFields = 16;

// What one read of records (a whole store's tree, or one entry the GUI rebuilds from its bytes) may
// hold: ten times a store of 100,000 accounts with four fields each, and more. The counts a record
// declares bind it (fewer records than declared is a truncated file), so they are added up as they
// are read, and a few kilobytes that declare millions of empty accounts fail before a tree of
// gigabytes is built. The writer refuses a tree beyond them (root included), with the same texts, so
// that no save makes a store its own loader refuses.
inline constexpr std::uint64_t maximumEntries = 4'000'000;
inline constexpr std::uint64_t maximumFields = 16'000'000;
inline constexpr const char *entryCountMessage = "Entry count exceeds limit.";
inline constexpr const char *fieldCountMessage = "Field count exceeds limit.";

} // namespace Io::RecordLayout
