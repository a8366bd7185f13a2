#pragma once

// The bit operators of the flag enumerations: every operator gives the enumeration, and hasFlag asks
// whether a bit is set. An enumeration opts in by specialising IsFlagSet; one in another namespace
// brings the operators along with using-declarations (see storefile/vellumflags.h), so that
// argument-dependent lookup finds them.

#include <type_traits>

namespace Basalt {

template <typename Enum>
struct IsFlagSet : std::false_type
{};

template <typename Enum>
concept FlagSet = std::is_enum_v<Enum> && IsFlagSet<Enum>::value;

template <FlagSet Enum>
constexpr std::underlying_type_t<Enum> flagBits(Enum flags)
{
    return static_cast<std::underlying_type_t<Enum>>(flags);
}

template <FlagSet Enum>
constexpr Enum operator|(Enum lhs, Enum rhs)
{
    return static_cast<Enum>(flagBits(lhs) | flagBits(rhs));
}

template <FlagSet Enum>
constexpr Enum operator&(Enum lhs, Enum rhs)
{
    return static_cast<Enum>(flagBits(lhs) & flagBits(rhs));
}

template <FlagSet Enum>
constexpr Enum operator~(Enum flags)
{
    return static_cast<Enum>(~flagBits(flags));
}

template <FlagSet Enum>
constexpr Enum &operator|=(Enum &lhs, Enum rhs)
{
    return lhs = lhs | rhs;
}

template <FlagSet Enum>
constexpr Enum &operator&=(Enum &lhs, Enum rhs)
{
    return lhs = lhs & rhs;
}

// Whether any bit of flag is set in flags.
template <FlagSet Enum>
constexpr bool hasFlag(Enum flags, Enum flag)
{
    return flagBits(flags & flag) != 0;
}

} // namespace Basalt
