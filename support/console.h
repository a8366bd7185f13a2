#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace Basalt {

enum class DefaultAnswer : std::uint8_t
{
    None = 0, // an empty answer is not accepted
    Yes = 1,
    No = 2,
};

// 0 means unknown.
struct TerminalSize
{
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
};

// The command line as NUL-terminated UTF-8 words. argv points into storage (no terminating null
// pointer); moving the record keeps the pointers valid.
struct CommandLineArguments
{
    std::vector<std::unique_ptr<char[]>> storage;
    std::vector<char *> argv;
};

// Makes sure console output reaches the user. Safe to call repeatedly; releaseConsole is registered
// to run at exit once.
void acquireConsole();

// Flushes the standard streams; runs at exit once acquireConsole was called.
void releaseConsole();

// Reads one line from input up to '\n' (dropped) and drops one carriage return before it, as a
// text-mode console does, so that a script with CRLF line ends reads as if typed. False, with line
// empty, when nothing could be read.
bool readInputLine(std::istream &input, std::string &line);

// Asks question on standard output and reads whole lines from standard input until one is y, Y, n or
// N (or empty, when there is a default), each without one trailing carriage return. The end of the
// input answers no.
bool askYesOrNo(const char *question, DefaultAnswer defaultAnswer = DefaultAnswer::None);

// The size of the terminal on standard output; {0, 0} when it is no terminal.
TerminalSize queryTerminalSize();

// The words of the process's command line, the executable as written first.
CommandLineArguments utf8CommandLine();

} // namespace Basalt
