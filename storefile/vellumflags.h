#pragma once

#include <cstdint>
#include <string>

namespace Io {

enum class VellumOpenFlags : std::uint64_t
{
    None = 0,
    ReadOnly = 1,
};

// The first three bits describe a file's features; CreateIfMissing only steers Vellum::save.
enum class VellumSaveFlags : std::uint64_t
{
    None = 0,
    Encryption = 1,
    Compression = 2,
    PasswordHashing = 4,
    CreateIfMissing = 8,
};

constexpr VellumOpenFlags operator|(VellumOpenFlags a, VellumOpenFlags b)
{
    return static_cast<VellumOpenFlags>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr VellumOpenFlags operator&(VellumOpenFlags a, VellumOpenFlags b)
{
    return static_cast<VellumOpenFlags>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}
constexpr VellumSaveFlags operator|(VellumSaveFlags a, VellumSaveFlags b)
{
    return static_cast<VellumSaveFlags>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}
constexpr VellumSaveFlags operator&(VellumSaveFlags a, VellumSaveFlags b)
{
    return static_cast<VellumSaveFlags>(static_cast<std::uint64_t>(a) & static_cast<std::uint64_t>(b));
}
constexpr VellumSaveFlags &operator|=(VellumSaveFlags &a, VellumSaveFlags b)
{
    return a = a | b;
}

// Whether any bit of flag is set in flags.
constexpr bool hasFlag(VellumOpenFlags flags, VellumOpenFlags flag)
{
    return (flags & flag) != VellumOpenFlags::None;
}
constexpr bool hasFlag(VellumSaveFlags flags, VellumSaveFlags flag)
{
    return (flags & flag) != VellumSaveFlags::None;
}

// "read-only" or "none".
std::string flagsToString(VellumOpenFlags flags);
// The feature names joined by ", " ("encryption", "compression", "password hashing"), or "none".
std::string flagsToString(VellumSaveFlags flags);

} // namespace Io
