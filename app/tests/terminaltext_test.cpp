/*
 * Checks Cli::terminalText against a table of inputs, covering both the control characters it must
 * show as escapes and the neighbouring bytes it must leave alone.
 */
#include "app/cli/terminaltext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalText, EscapesControlCharactersAndNothingElse)
{
    const struct
    {
        const char *name;
        // A std::string rather than a C string, because one case holds a zero byte and is built
        // with an explicit length.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "Mail 2", "Mail 2"},
        {"escape sequence", "\x1b[2Jred", "\\x1b[2Jred"},
        {"every C0 byte kind", std::string("\0\a\b\t\n\r", 6), "\\x00\\x07\\x08\\x09\\x0a\\x0d"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"UTF-8 CSI (U+009B)",
         "\xC2\x9B"
         "6n",
         "\\x9b6n"},
        {"first and last C1", "\xC2\x80\xC2\x9F", "\\x80\\x9f"},
        {"no-break space is no control", "\xC2\xA0", "\xC2\xA0"},
        {"letters beyond ASCII stay", "\xC3\xA9\xE5\xAF\x86", "\xC3\xA9\xE5\xAF\x86"},
        {"backslash stays", "a\\x1b", "a\\x1b"},
        {"lone lead byte at the end stays", "a\xC2", "a\xC2"},
        {"lone continuation byte stays", "a\x9B", "a\x9B"},
        {"empty", "", ""},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the name tells which one
    // failed.
    for (const auto &c : cases) {
        EXPECT_EQ(Cli::terminalText(c.text), c.shown) << c.name;
    }
}

} // namespace
