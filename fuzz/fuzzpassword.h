#pragma once

#include <string_view>

namespace Fuzz {

// The seed corpus encrypts with this password and the fuzz target tries it, so that mutations of
// encrypted seeds get past the key and into the decryption and the layers beneath.
inline constexpr std::string_view seedPassword = "fuzz seed password";

} // namespace Fuzz
