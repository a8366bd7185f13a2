/*
 * Splits and cleans paths by plain text search, without asking the file system.
 */
#include "support/paths.h"

#include <algorithm>
#include <string_view>

namespace Basalt {

std::string fileNameOf(const std::string &path)
{
    const auto separator = path.find_last_of("/\\");
    // A path ending in a separator gives an empty name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string directoryOf(const std::string &path)
{
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void removeInvalidPathCharacters(std::string &text)
{
    constexpr std::string_view invalidCharacters = "\"<>?!*|/:\\\n";
    std::erase_if(text, [&](char character) { return invalidCharacters.find(character) != std::string_view::npos; });
}

} // namespace Basalt
