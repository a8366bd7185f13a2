#pragma once

#include <ostream>
#include <string_view>

namespace Basalt {

// Whether console output carries ANSI escape sequences. Process-wide, set during start-up before any
// output (the argument parser reads ENABLE_ESCAPE_CODES into it).
extern bool escapeCodesEnabled;

enum class ConsolePhrase : unsigned
{
    Error = 0,
    Warning = 1,
    End = 2,
    Indentation = 3,
    Message = 4,
    SubMessage = 5,
    ErrorMessage = 6,
    WarningMessage = 7,
    EndFlush = 8,
    Info = 9,
    ClearLine = 10,
    SubError = 11,
    SubWarning = 12,
    InfoMessage = 13,
};

// Writes the phrase: coloured, and followed by bold for the message after it, when escape codes are
// enabled. The end phrases reset the attributes before the line break; EndFlush also flushes.
std::ostream &operator<<(std::ostream &stream, ConsolePhrase phrase);

// The phrase without escape sequences; empty for ClearLine and unknown values.
std::string_view phraseText(ConsolePhrase phrase);

// What operator<< writes for the phrase (ClearLine excepted, which gives the empty text).
std::string_view styledPhraseText(ConsolePhrase phrase);

} // namespace Basalt
