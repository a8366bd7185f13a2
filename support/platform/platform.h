#pragma once

// The one seam between the program and the operating system. Everything that needs a system call
// goes through these functions, so a port replaces the *_linux sources beside this header (one a
// topic: pages, terminal, process arguments, opening files, replacing files, loading the module,
// keyboard) and nothing else.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Basalt::Platform {

// Memory -------------------------------------------------------------------------------------------

// Zeroed memory of whole pages straight from the system, for large buffers that are given back
// piece by piece. The length is rounded up to whole pages; large mappings ask for transparent huge
// pages. Throws std::bad_alloc.
void *mapPages(std::size_t length);
void unmapPages(void *pages, std::size_t length);
// Grows a mapping to newLength, moving its pages (not copying them) where it cannot grow in place;
// gives the new address. Throws std::bad_alloc, leaving the old mapping as it was.
void *remapPages(void *pages, std::size_t oldLength, std::size_t newLength);
// Gives the whole pages inside [begin, begin + length) of a mapping back to the system at once;
// reading them afterwards gives zeros. The caller wipes what they held first.
void discardPages(void *begin, std::size_t length);
std::size_t pageSize();
// The unit in which a mapping of `length` bytes is best given back: a huge page where mapPages asked
// for huge pages (giving back part of one splits it, and costs more than the whole), else a page.
std::size_t discardUnit(std::size_t length);
// Faults in the pages of [begin, begin + length) of a mapping, writable, without changing a byte: what
// a first write would cost, paid ahead. Does nothing where the system cannot.
void prefaultPages(void *begin, std::size_t length);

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

// Failures of the file functions that have no errno value; their category is fileErrorCategory().
enum class FileError : int
{
    NotRegularFile = 1, // "Not a regular file"
};
const std::error_category &fileErrorCategory();
std::error_code makeErrorCode(FileError error);

// open(2) on the UTF-8 path; -1 with error set on failure. Only regular files open: a directory fails
// with EISDIR, a device, FIFO or socket with FileError::NotRegularFile, found without blocking and
// before anything is truncated or created; a path holding a NUL byte fails with EINVAL. The
// descriptor is close-on-exec. SIGXFSZ is ignored from the first call on, so a write past the
// file-size limit fails with EFBIG instead of ending the process.
int openFile(const std::string &path, FileOpenFlags flags, std::error_code &error);

// close(2) on a descriptor openFile gave and nobody else took over; false with errno set on failure.
bool closeFile(int descriptor);

// Replaces the regular file at path (the target of a symlink at path) by contents, keeping its mode,
// owner and group. Where it can, atomically: a temporary file beside it, unnamed until complete where
// the file system allows (O_TMPFILE), is written, synced, given a name and renamed over the file, then
// the directory is synced. Where the directory refuses the temporary file or the rename (not
// writable, a bind-mounted file), or the temporary file can not get the owner and group, the contents
// are written in place instead: space reserved first, then written, cut to length and synced. On
// failure std::ios_base::failure carries the error; the old file is untouched unless the in-place
// write itself failed after reserving the space. Without createIfMissing a missing file fails with
// ENOENT before anything is written.
void replaceFile(const std::string &path, std::string_view contents, bool createIfMissing);

// The prefix of the temporary files replaceFile creates beside path; the names it makes from it fit
// the file system's limit on name length.
std::string temporaryFilePrefix(const std::string &path);

// Modules ------------------------------------------------------------------------------------------

// The address of symbol in the module named moduleName in the executable's own directory (never a
// search path or the working directory), loaded with every symbol bound at once. Only a regular file
// is loaded, and only when it is as long as its ELF headers say (a FIFO must not block, a truncated
// module must not end the process). Null on failure, with the reason in error. The module stays loaded
// until the process ends.
void *moduleSymbolBesideExecutable(const char *moduleName, const char *symbol, std::string &error);

// Keyboard -----------------------------------------------------------------------------------------

// Whether Caps Lock is on (toggled and the key not held down). Linux has no portable query for it
// (X11, Wayland and the console differ), so this says off; the password dialog follows the key
// presses it sees from there.
bool capsLockOn();

} // namespace Basalt::Platform
