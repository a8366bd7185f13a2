/*
 * Wraps text byte by byte with a hanging indentation. The width is either passed in or taken from
 * one value kept for the process, which is filled on first use or set beforehand.
 */
#include "support/wrappedtext.h"

#include "support/console.h"

#include <optional>

namespace Basalt {

namespace {

constexpr std::size_t unlimitedWidth = 65535;

std::optional<std::size_t> &rememberedWidth()
{
    static std::optional<std::size_t> width;
    return width;
}

} // namespace

std::size_t wrapWidth()
{
    std::optional<std::size_t> &width = rememberedWidth();
    if (!width) {
        const std::size_t columns = queryTerminalSize().columns;
        width = columns ? columns : unlimitedWidth;
    }
    return *width;
}

void setWrapWidth(std::size_t width)
{
    rememberedWidth() = width ? width : unlimitedWidth;
}

void printWrapped(std::ostream &out, std::string_view text, std::uint8_t indentation, char fill)
{
    printWrapped(out, text, indentation, fill, wrapWidth());
}

void printWrapped(std::ostream &out, std::string_view text, std::uint8_t indentation, char fill, std::size_t width)
{
    // The label before the text is not counted, only the indentation.
    std::size_t column = indentation;
    for (const char c : text) {
        const bool atEdge = column >= width;
        if (c == '\n' || atEdge) {
            out.put('\n');
            // Indenting to or past the width would leave room for one byte a line, so such lines
            // start at column 0.
            if (indentation < width) {
                for (std::uint8_t i = 0; i < indentation; ++i) {
                    out.put(fill);
                }
                column = indentation;
            } else {
                column = 0;
            }
            // One blank is dropped at the edge; a second one would open the new line.
            if (c == '\n' || (c == ' ' && atEdge)) {
                continue;
            }
        }
        out.put(c);
        ++column;
    }
}

} // namespace Basalt
