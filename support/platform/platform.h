#pragma once

// The one seam between the program and the operating system. Everything that needs a system call
// goes through these functions, so a port replaces platform_linux.cpp and nothing else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Basalt::Platform {

// Console ------------------------------------------------------------------------------------------

bool stdinIsTerminal();
bool stdoutIsTerminal();

struct TerminalDimensions
{
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
};

// {0, 0} when standard output is not a terminal or its size can not be read.
TerminalDimensions terminalDimensions();

// Clears the screen and the scroll-back when standard output is a terminal; otherwise does nothing.
void clearTerminal();

// Switches input echo off while it lives, when standard input is a terminal. The previous terminal
// state comes back on destruction, when the process is ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT,
// and while it is stopped by SIGTSTP (echo goes off again when it continues).
class EchoSuppressor
{
public:
    EchoSuppressor();
    ~EchoSuppressor();
    EchoSuppressor(const EchoSuppressor &) = delete;
    EchoSuppressor &operator=(const EchoSuppressor &) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
};

// The words of the process's command line as the kernel holds them (UTF-8 on Linux), the
// executable first. Empty when they can not be read.
std::vector<std::string> processArguments();

// Files --------------------------------------------------------------------------------------------

struct FileOpenFlags
{
    bool read = false;
    bool write = false;
    bool create = false; // created with mode 0600
    bool truncate = false;
    bool append = false;
};

// open(2) on the UTF-8 path; -1 with errno set on failure. The descriptor is close-on-exec.
int openFile(const std::string &path, FileOpenFlags flags);

// close(2) on a descriptor openFile gave and nobody else took over; false with errno set on failure.
bool closeFile(int descriptor);

// Replaces the file at path (the target of a symlink at path) by contents, atomically: a temporary
// file beside it (mode 0600, or the mode of the file it replaces) is written, synced and renamed over
// it, then the directory is synced. On failure the old file is untouched, the temporary file is
// removed and std::ios_base::failure carries errno. Without createIfMissing a missing file fails with
// ENOENT before anything is written.
void replaceFileAtomically(const std::string &path, std::string_view contents, bool createIfMissing);

// The prefix of the temporary files replaceFileAtomically creates beside path.
std::string temporaryFilePrefix(const std::string &path);

// Keyboard -----------------------------------------------------------------------------------------

// Whether Caps Lock is on (toggled and the key not held down). Linux has no portable query for it
// (X11, Wayland and the console differ), so this says off; the password dialog follows the key
// presses it sees from there.
bool capsLockOn();

} // namespace Basalt::Platform
