#pragma once

#include "support/flags.h"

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

} // namespace Io

template <>
struct Basalt::IsFlagSet<Io::VellumOpenFlags> : std::true_type
{};
template <>
struct Basalt::IsFlagSet<Io::VellumSaveFlags> : std::true_type
{};

namespace Io {

using Basalt::hasFlag;
using Basalt::operator|;
using Basalt::operator&;
using Basalt::operator~;
using Basalt::operator|=;
using Basalt::operator&=;

// "read-only" or "none".
std::string flagsToString(VellumOpenFlags flags);
// The feature names joined by ", " ("encryption", "compression", "password hashing"), or "none".
std::string flagsToString(VellumSaveFlags flags);

} // namespace Io
