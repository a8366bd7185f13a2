#pragma once

#include <string>

#include <openssl/crypto.h>

namespace Cli {

// Overwrites a passphrase or password value the shell no longer needs, then empties it.
inline void wipeText(std::string &text)
{
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace Cli
