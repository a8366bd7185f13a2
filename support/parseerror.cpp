/*
 * Formats a parse error for the console, resetting text attributes before the message so that it
 * prints unstyled.
 */
#include "support/parseerror.h"

#include "support/consolephrase.h"

namespace Basalt {

std::ostream &operator<<(std::ostream &out, const ParseError &error)
{
    out << ConsolePhrase::Error << "Unable to parse arguments: ";
    if (escapeCodesEnabled) {
        out << "\x1b[0m";
    }
    return out << error.what() << "\nSee --help for available commands." << std::endl;
}

} // namespace Basalt
