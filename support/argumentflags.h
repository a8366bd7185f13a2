#pragma once

#include "support/flags.h"

#include <cstdint>

namespace Basalt {

// How an argument behaves on the command line and in the help.
enum class ArgumentFlag : std::uint64_t
{
    None = 0x0,
    Combinable = 0x1, // may stand beside other present arguments of its level
    Positional = 0x2, // made present by a word that nothing else on its level takes
    Operation = 0x4,  // written as its bare name
    Hidden = 0x8,     // left out of the help
};

template <>
struct IsFlagSet<ArgumentFlag> : std::true_type
{};

// What bash completion offers as values of an argument.
enum class CompletionMode : std::uint8_t
{
    None = 0x00,
    CompleteFromList = 0x02,
    CompleteFiles = 0x04,
    CompleteDirectories = 0x08,
    FilesOnlyWithoutList = 0x10,
    AppendEqualsSign = 0x20,
    CallbackBeforeCompletion = 0x40,
};

template <>
struct IsFlagSet<CompletionMode> : std::true_type
{};

constexpr CompletionMode defaultCompletionMode = CompletionMode::CompleteFromList | CompletionMode::CompleteFiles |
                                                 CompletionMode::CompleteDirectories |
                                                 CompletionMode::FilesOnlyWithoutList;

} // namespace Basalt
