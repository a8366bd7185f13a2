#pragma once

#include "storefile/crypto/secretbytes.h"

#include <string>

namespace Cli {

// Overwrites a passphrase or password value the shell no longer needs, then empties it.
inline void wipeText(std::string &text) noexcept
{
    Io::wipeSecret(text);
}

} // namespace Cli
