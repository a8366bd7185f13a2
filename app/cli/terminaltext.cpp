/*
 * Goes through the input once and copies it byte by byte, rewriting control characters as
 * printable \xHH text on the way.
 */
#include "app/cli/terminaltext.h"

namespace Cli {

namespace {

void appendEscaped(std::string &out, unsigned char codePoint)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    // High nibble first: 0x1B gives digits[1] and digits[11], so \x1b.
    out += digits[codePoint >> 4];
    out += digits[codePoint & 0x0F];
}

} // namespace

std::string terminalText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i != text.size(); ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test
        // below; the cast keeps them at 128 to 255.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            appendEscaped(out, byte);
        } else if (byte == 0xC2 && i + 1 != text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: a C1 control, CSI (U+009B) among them.
            appendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

} // namespace Cli
