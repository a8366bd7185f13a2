#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace Basalt {

// The width the help wraps at: the terminal's columns, asked once per process; 65535 without a terminal.
std::size_t wrapWidth();
// Replaces the remembered width (for callers that know better, and for tests).
void setWrapWidth(std::size_t width);

// Writes text wrapped at wrapWidth() bytes with a hanging indentation of the given number of fill
// characters. The caller has already written the first line's indentation and label.
void printWrapped(std::ostream &out, std::string_view text, std::uint8_t indentation, char fill = ' ');
void printWrapped(std::ostream &out, std::string_view text, std::uint8_t indentation, char fill, std::size_t width);

} // namespace Basalt
