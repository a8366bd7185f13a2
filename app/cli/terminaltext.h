#pragma once

#include <string>
#include <string_view>

namespace Cli {

// text as it may reach a terminal: each C0 byte, DEL and each UTF-8-encoded C1 character (U+0080 to
// U+009F) becomes \xHH of its code point (ESC is \x1b), so that labels and values from a hostile store
// can not drive the terminal. Every other byte, the backslash included, stays as it is.
std::string terminalText(std::string_view text);

} // namespace Cli
