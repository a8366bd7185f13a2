#pragma once

#include <string>

namespace Basalt {

// Both "/" and "\" separate path parts; the later one counts.

// Everything after the last separator; the whole path when there is none.
std::string fileNameOf(const std::string &path);

// Everything up to and including the last separator; empty when there is none.
std::string directoryOf(const std::string &path);

// Removes the characters that file names may not hold: " < > ? ! * | / : \ and line feed.
void removeInvalidPathCharacters(std::string &text);

} // namespace Basalt
