/*
 * Turns phrase values into fixed console texts, plain or with escape sequences depending on a
 * process-wide flag. Both text functions look the phrase up in one table, and the stream operator
 * builds on them, handling only line clearing and flushing itself.
 */
#include "support/consolephrase.h"

#include <array>

namespace Basalt {

bool escapeCodesEnabled = true;

namespace {

// Coloured phrases are followed by reset and bold, so the message after them is bold; the end phrases
// reset before their line break.
struct PhraseTexts
{
    std::string_view plain;
    std::string_view styled;
};

// Indexed by the numeric value of ConsolePhrase, so the rows must keep the order of the
// enumerators. Row 10, ClearLine, is empty because operator<< writes it separately.
constexpr std::array<PhraseTexts, 14> phraseTexts{{
    {"Error: ", "\x1b[1;31mError: \x1b[0m\x1b[1m"},
    {"Warning: ", "\x1b[1;33mWarning: \x1b[0m\x1b[1m"},
    {"\n", "\x1b[0m\n"},
    {"    ", "    \x1b[0m\x1b[1m"},
    {"==> ", "\x1b[1;32m==> \x1b[0m\x1b[1m"},
    {"  -> ", "\x1b[1;32m  -> \x1b[0m\x1b[1m"},
    {"==> ERROR: ", "\x1b[1;31m==> ERROR: \x1b[0m\x1b[1m"},
    {"==> WARNING: ", "\x1b[1;33m==> WARNING: \x1b[0m\x1b[1m"},
    {"\n", "\x1b[0m\n"},
    {"Info: ", "\x1b[1;34mInfo: \x1b[0m\x1b[1m"},
    {"", ""},
    {"  -> ERROR: ", "\x1b[1;31m  -> ERROR: \x1b[0m\x1b[1m"},
    {"  -> WARNING: ", "\x1b[1;33m  -> WARNING: \x1b[0m\x1b[1m"},
    {"==> ", "\x1b[1;37m==> \x1b[0m\x1b[1m"},
}};

const PhraseTexts *textsOf(ConsolePhrase phrase)
{
    const auto index = static_cast<unsigned>(phrase);
    // A value beyond the table gives null, which the callers turn into an empty text.
    return index < phraseTexts.size() ? &phraseTexts[index] : nullptr;
}

} // namespace

std::ostream &operator<<(std::ostream &stream, ConsolePhrase phrase)
{
    if (phrase == ConsolePhrase::ClearLine) {
        // Without escape codes only the carriage return is written, so the old text stays visible
        // until something overwrites it.
        if (escapeCodesEnabled) {
            stream << "\x1b[2K";
        }
        return stream << '\r';
    }
    stream << styledPhraseText(phrase);
    if (phrase == ConsolePhrase::EndFlush) {
        stream.flush();
    }
    return stream;
}

std::string_view phraseText(ConsolePhrase phrase)
{
    const auto texts = textsOf(phrase);
    return texts ? texts->plain : std::string_view();
}

std::string_view styledPhraseText(ConsolePhrase phrase)
{
    const auto texts = textsOf(phrase);
    // The flag is read on each call, so a change affects only phrases written afterwards.
    return texts ? (escapeCodesEnabled ? texts->styled : texts->plain) : std::string_view();
}

} // namespace Basalt
