#include "support/platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Basalt::Platform {

namespace {
// Below this a mapping is not worth a huge page.
constexpr std::size_t hugePageHintLength = 4u << 20;
} // namespace

std::size_t pageSize()
{
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void *mapPages(std::size_t length)
{
    void *pages = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (length >= hugePageHintLength) {
        // Only a hint: without transparent huge pages the mapping works the same.
        ::madvise(pages, length, MADV_HUGEPAGE);
    }
    return pages;
}

std::size_t discardUnit(std::size_t length)
{
    // The transparent huge page of x86-64 and of most other targets.
    constexpr std::size_t hugePageSize = 2u << 20;
    return length >= hugePageHintLength ? std::max(hugePageSize, pageSize()) : pageSize();
}

void prefaultPages(void *begin, std::size_t length)
{
    const auto page = pageSize();
    const auto first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + length;
    // Linux 5.14 and later; an older kernel refuses it, and the first writes fault the pages in.
    ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
}

void unmapPages(void *pages, std::size_t length)
{
    if (pages) {
        ::munmap(pages, length);
    }
}

void *remapPages(void *pages, std::size_t oldLength, std::size_t newLength)
{
    void *moved = ::mremap(pages, oldLength, newLength, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (newLength >= hugePageHintLength) {
        ::madvise(moved, newLength, MADV_HUGEPAGE);
    }
    return moved;
}

void discardPages(void *begin, std::size_t length)
{
    const auto page = pageSize();
    const auto first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + length) / page * page;
    if (end > first) {
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
    }
}

bool stdinIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stdoutIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

TerminalDimensions terminalDimensions()
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return {};
    }
    return {size.ws_row, size.ws_col};
}

void clearTerminal()
{
    if (!stdoutIsTerminal()) {
        return;
    }
    std::fputs("\x1b[H\x1b[2J\x1b[3J", stdout);
    std::fflush(stdout);
}

namespace {

// Signal handlers may only touch plain static state.
termios savedTerminalState{};
termios silentTerminalState{};
volatile std::sig_atomic_t terminalStateSaved = 0;
// SIGTSTP stops the process (Ctrl-Z): the shell the user returns to must echo, and the hidden read
// must be hidden again once the process continues.
constexpr int restoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousActions[std::size(restoringSignals)];

void stopWithTerminalRestored()
{
    struct sigaction stopping = {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    struct sigaction ours = {};
    ::sigaction(SIGTSTP, &stopping, &ours);
    sigset_t stopSignal;
    sigemptyset(&stopSignal);
    sigaddset(&stopSignal, SIGTSTP);
    // The handler runs with SIGTSTP blocked; the stop must happen now, not after it returns.
    ::sigprocmask(SIG_UNBLOCK, &stopSignal, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (terminalStateSaved) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &silentTerminalState);
    }
}

void restoreTerminalAndReraise(int signalNumber)
{
    const int savedErrno = errno;
    if (terminalStateSaved) {
        ::tcsetattr(STDIN_FILENO, signalNumber == SIGTSTP ? TCSANOW : TCSAFLUSH, &savedTerminalState);
    }
    if (signalNumber == SIGTSTP) {
        stopWithTerminalRestored();
        errno = savedErrno;
        return;
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

EchoSuppressor::EchoSuppressor()
{
    if (!stdinIsTerminal() || ::tcgetattr(STDIN_FILENO, &savedTerminalState) != 0) {
        return;
    }
    terminalStateSaved = 1;
    struct sigaction action = {};
    action.sa_handler = restoreTerminalAndReraise;
    action.sa_flags = SA_RESTART; // a read stopped by Ctrl-Z goes on after fg
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i != std::size(restoringSignals); ++i) {
        ::sigaction(restoringSignals[i], nullptr, &previousActions[i]);
        // A signal ignored since the start (nohup, a background job) must not end the process now.
        if ((previousActions[i].sa_flags & SA_SIGINFO) || previousActions[i].sa_handler != SIG_IGN) {
            ::sigaction(restoringSignals[i], &action, nullptr);
        }
    }
    silentTerminalState = savedTerminalState;
    silentTerminalState.c_lflag &= static_cast<tcflag_t>(~ECHO);
    silentTerminalState.c_lflag |= ECHONL; // the user still sees the line end
    // Not TCSAFLUSH: input typed ahead of the prompt belongs to the answer.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &silentTerminalState);
    m_active = true;
}

EchoSuppressor::~EchoSuppressor()
{
    if (!m_active) {
        return;
    }
    // Input typed ahead of the next prompt is kept; what was written under the silent state goes out first.
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTerminalState);
    terminalStateSaved = 0;
    for (std::size_t i = 0; i != std::size(restoringSignals); ++i) {
        ::sigaction(restoringSignals[i], &previousActions[i], nullptr);
    }
}

std::vector<std::string> processArguments()
{
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    if (!cmdline) {
        return {};
    }
    const std::string all{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < all.size()) {
        const auto end = all.find('\0', start);
        const auto stop = end == std::string::npos ? all.size() : end;
        words.emplace_back(all, start, stop - start);
        start = stop + 1;
    }
    return words;
}

namespace {

class FileErrorCategory : public std::error_category
{
public:
    const char *name() const noexcept override { return "file"; }
    std::string message(int value) const override
    {
        switch (static_cast<FileError>(value)) {
        case FileError::NotRegularFile:
            return "Not a regular file";
        }
        return "Unknown file error";
    }
};

std::error_code systemError(int error)
{
    return {error, std::system_category()};
}

// A file-size limit must fail a write with EFBIG, as a full disk fails it, instead of ending the
// process and losing the user's edits. Checked on every call: a forked child may have reset it.
void ignoreFileSizeSignal()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

// Why a file of this type is no store; none for a regular file.
std::error_code nonRegularError(mode_t mode)
{
    if (S_ISREG(mode)) {
        return {};
    }
    return S_ISDIR(mode) ? systemError(EISDIR) : makeErrorCode(FileError::NotRegularFile);
}

// Opening a FIFO or a device may block or act on the device; O_NONBLOCK keeps the open from waiting
// for a FIFO's other end, O_NOCTTY keeps a terminal from becoming ours.
constexpr int probingFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool clearNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags != -1 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

const std::error_category &fileErrorCategory()
{
    static const FileErrorCategory category;
    return category;
}

std::error_code makeErrorCode(FileError error)
{
    return {static_cast<int>(error), fileErrorCategory()};
}

int openFile(const std::string &path, FileOpenFlags flags, std::error_code &error)
{
    error.clear();
    ignoreFileSizeSignal();
    if (path.find('\0') != std::string::npos) {
        // The system would open the part before it.
        error = systemError(EINVAL);
        return -1;
    }
    // Looked at before the open, so that neither O_TRUNC nor the open itself reaches a device.
    struct stat info = {};
    if (::stat(path.c_str(), &info) == 0) {
        if ((error = nonRegularError(info.st_mode))) {
            return -1;
        }
    }
    int mode = probingFlags;
    if (flags.read && flags.write) {
        mode |= O_RDWR;
    } else if (flags.write) {
        mode |= O_WRONLY;
    } else {
        mode |= O_RDONLY;
    }
    if (flags.create) {
        mode |= O_CREAT;
    }
    if (flags.truncate) {
        mode |= O_TRUNC;
    }
    if (flags.append) {
        mode |= O_APPEND;
    }
    const int descriptor = ::open(path.c_str(), mode, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        const int openError = errno;
        // A FIFO without a reader, or a socket, that appeared after the look.
        if (openError == ENXIO && ::stat(path.c_str(), &info) == 0 && (error = nonRegularError(info.st_mode))) {
            return -1;
        }
        error = systemError(openError);
        return -1;
    }
    if (::fstat(descriptor, &info) != 0) {
        error = systemError(errno);
    } else if (!(error = nonRegularError(info.st_mode)) && !clearNonBlocking(descriptor)) {
        error = systemError(errno);
    }
    if (error) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool closeFile(int descriptor)
{
    return ::close(descriptor) == 0;
}

namespace {

[[noreturn]] void throwError(const char *what, std::error_code error)
{
    throw std::ios_base::failure(what, error);
}

[[noreturn]] void throwErrno(const char *what, int error)
{
    throwError(what, systemError(error));
}

// The file a save must replace: the final target when path is a symlink.
std::string resolveTarget(const std::string &path)
{
    std::string target = path;
    for (int hops = 0; hops != 40; ++hops) {
        struct stat info = {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        // st_size may be too small (64 or 0 for /proc links, or the link was replaced meanwhile): a
        // filled buffer may hold a cut target, so read again with more room.
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        auto length = ::readlink(target.c_str(), link.data(), link.size());
        while (length >= 0 && static_cast<std::size_t>(length) == link.size()) {
            link.resize(link.size() * 2);
            length = ::readlink(target.c_str(), link.data(), link.size());
        }
        if (length < 0) {
            return target;
        }
        link.resize(static_cast<std::size_t>(length));
        if (!link.empty() && link.front() != '/') {
            const auto slash = target.rfind('/');
            link = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
        target = std::move(link);
    }
    return target;
}

std::string directoryPart(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view temporaryMarker = ".tmp-";
// mkostemp's six random characters.
constexpr std::string_view randomPart = "XXXXXX";
// The name an unnamed temporary file gets once complete, just before the rename. Shorter than the
// random part, so that it never clashes with a name mkostemp made.
constexpr std::string_view completedPart = "new";

// Cuts name to at most room bytes without splitting a UTF-8 sequence.
std::string boundedName(std::string name, std::size_t room)
{
    if (name.size() <= room) {
        return name;
    }
    name.resize(room);
    std::size_t continuation = 0;
    while (continuation < name.size() &&
           (static_cast<unsigned char>(name[name.size() - 1 - continuation]) & 0xC0) == 0x80) {
        ++continuation;
    }
    if (continuation == name.size()) {
        return name;
    }
    const auto leadIndex = name.size() - 1 - continuation;
    const auto lead = static_cast<unsigned char>(name[leadIndex]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && continuation + 1 < length) {
        name.resize(leadIndex);
    }
    return name;
}

std::string prefixForTarget(const std::string &target)
{
    const auto slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    errno = 0;
    const long limit = ::pathconf(directoryPart(target).c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    const std::size_t suffix = temporaryMarker.size() + randomPart.size();
    const std::size_t room = nameMax > suffix ? nameMax - suffix : 1;
    return directory + boundedName(name, room) + std::string(temporaryMarker);
}

// Closes the descriptor it holds when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    {}
    ~Descriptor()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }
    // Closes now; false with errno set when the close reports an error (a late write failure).
    bool close()
    {
        const int descriptor = std::exchange(m_descriptor, -1);
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

// errno values that say a directory (or the file system under it) takes no new file, or a file can not
// be renamed over: the save writes in place then.
bool directoryRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY || error == EXDEV;
}

// errno values of an open(O_TMPFILE) that the file system or kernel does not support.
bool unnamedUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// The regular file a save replaces, as found before the save.
struct Existing
{
    bool exists = false;
    struct stat info = {};
};

void writeAll(int descriptor, std::string_view contents, const char *what)
{
    const char *data = contents.data();
    std::size_t left = contents.size();
    std::size_t offset = 0;
    while (left) {
        const auto written = ::pwrite(descriptor, data + offset, left, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throwErrno(what, errno);
        }
        if (written == 0) {
            throwErrno(what, EIO);
        }
        offset += static_cast<std::size_t>(written);
        left -= static_cast<std::size_t>(written);
    }
}

// Gives the temporary file the mode, owner and group of the file it replaces; false when the owner or
// group can not be kept (the saver is not root and not both the owner and a member of the group).
bool takeOver(int descriptor, const Existing &existing)
{
    if (!existing.exists) {
        return true;
    }
    struct stat own = {};
    if (::fstat(descriptor, &own) != 0) {
        throwErrno("setting file owner", errno);
    }
    if ((own.st_uid != existing.info.st_uid || own.st_gid != existing.info.st_gid) &&
        ::fchown(descriptor, existing.info.st_uid, existing.info.st_gid) != 0) {
        // EINVAL: the owner has no id in this user namespace.
        if (errno == EPERM || errno == EINVAL) {
            return false;
        }
        throwErrno("setting file owner", errno);
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(descriptor, existing.info.st_mode & 07777) != 0) {
        throwErrno("setting file mode", errno);
    }
    return true;
}

void syncDirectory(const std::string &target)
{
    const int directory = ::open(directoryPart(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

enum class Attempt
{
    Done,
    Unsupported, // try the next way
    Refused,     // the directory or the rename said no: write in place
};

// Renames the complete temporary file over target; removes it when that fails.
Attempt renameOver(const std::string &temporary, const std::string &target)
{
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        if (directoryRefuses(error)) {
            return Attempt::Refused;
        }
        throwErrno("replacing file", error);
    }
    syncDirectory(target);
    return Attempt::Done;
}

// Whether name is free for a temporary file or holds a regular file that a killed save left, which the
// next save may take the place of. Anything else there (a directory, a FIFO, a symlink) is not ours to
// remove.
bool replaceableName(const std::string &name)
{
    struct stat info = {};
    return ::lstat(name.c_str(), &info) != 0 ? errno == ENOENT : S_ISREG(info.st_mode);
}

// An unnamed temporary file, linked once it is complete: a save killed before that leaves nothing.
Attempt replaceThroughUnnamedFile(const std::string &target, const Existing &existing, std::string_view contents)
{
    // Always the same name: a save killed between the link and the rename leaves one file, which the
    // next save takes the place of, instead of one more file per crash.
    const std::string named = prefixForTarget(target) + std::string(completedPart);
    if (!replaceableName(named)) {
        return Attempt::Unsupported;
    }
    Descriptor file(::open(directoryPart(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (file.get() < 0) {
        const int error = errno;
        if (unnamedUnsupported(error)) {
            return Attempt::Unsupported;
        }
        if (directoryRefuses(error)) {
            return Attempt::Refused;
        }
        throwErrno("creating temporary file", error);
    }
    if (!takeOver(file.get(), existing)) {
        return Attempt::Refused;
    }
    writeAll(file.get(), contents, "writing temporary file");
    if (::fsync(file.get()) != 0) {
        throwErrno("syncing temporary file", errno);
    }
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    const auto link = [&] {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
               (errno == ENOENT && ::linkat(file.get(), "", AT_FDCWD, named.c_str(), AT_EMPTY_PATH) == 0);
    };
    if (!link()) {
        if (errno == EEXIST) {
            if (!replaceableName(named)) {
                // Taken meanwhile by something that is not ours: a name of its own then.
                return Attempt::Unsupported;
            }
            errno = EEXIST;
        }
        if (errno != EEXIST || ::unlink(named.c_str()) != 0 || !link()) {
            const int error = errno;
            if (error == ENOENT || error == EPERM || error == EXDEV) {
                // No /proc and no right to link by descriptor: a named temporary file still works.
                return Attempt::Unsupported;
            }
            if (directoryRefuses(error)) {
                return Attempt::Refused;
            }
            throwErrno("creating temporary file", error);
        }
    }
    if (!file.close()) {
        const int error = errno;
        ::unlink(named.c_str());
        throwErrno("closing temporary file", error);
    }
    return renameOver(named, target);
}

// A temporary file with a random name, for file systems without unnamed files.
Attempt replaceThroughNamedFile(const std::string &target, const Existing &existing, std::string_view contents)
{
    std::string temporary = prefixForTarget(target) + std::string(randomPart);
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) {
        const int error = errno;
        if (directoryRefuses(error)) {
            return Attempt::Refused;
        }
        throwErrno("creating temporary file", error);
    }
    try {
        if (!takeOver(file.get(), existing)) {
            ::unlink(temporary.c_str());
            return Attempt::Refused;
        }
        writeAll(file.get(), contents, "writing temporary file");
        if (::fsync(file.get()) != 0) {
            throwErrno("syncing temporary file", errno);
        }
        if (!file.close()) {
            throwErrno("closing temporary file", errno);
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    return renameOver(temporary, target);
}

// The one way that can damage the file should the process or machine die meanwhile: everything that
// can fail before a byte changes (room on the disk, the file-size limit) is checked first.
void replaceInPlace(const std::string &target, const Existing &existing, std::string_view contents)
{
    const int flags = O_WRONLY | probingFlags | (existing.exists ? 0 : O_CREAT | O_EXCL);
    Descriptor file(::open(target.c_str(), flags, S_IRUSR | S_IWUSR));
    if (file.get() < 0) {
        throwErrno("opening file", errno);
    }
    struct stat info = {};
    if (::fstat(file.get(), &info) != 0) {
        throwErrno("opening file", errno);
    }
    if (const auto error = nonRegularError(info.st_mode)) {
        throwError("opening file", error);
    }
    rlimit limit = {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && contents.size() > limit.rlim_cur) {
        throwErrno("reserving space", EFBIG);
    }
    if (::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        throwErrno("reserving space", errno);
    }
    writeAll(file.get(), contents, "writing file");
    if (::ftruncate(file.get(), static_cast<off_t>(contents.size())) != 0) {
        throwErrno("truncating file", errno);
    }
    if (::fsync(file.get()) != 0) {
        throwErrno("syncing file", errno);
    }
    if (!file.close()) {
        throwErrno("closing file", errno);
    }
}

} // namespace

std::string temporaryFilePrefix(const std::string &path)
{
    return prefixForTarget(resolveTarget(path));
}

void replaceFile(const std::string &path, std::string_view contents, bool createIfMissing)
{
    ignoreFileSizeSignal();
    if (path.find('\0') != std::string::npos) {
        throwErrno("replacing file", EINVAL);
    }
    const std::string target = resolveTarget(path);
    Existing existing;
    existing.exists = ::stat(target.c_str(), &existing.info) == 0;
    if (!existing.exists && !createIfMissing) {
        throwErrno("replacing file", ENOENT);
    }
    if (existing.exists) {
        if (const auto error = nonRegularError(existing.info.st_mode)) {
            throwError("replacing file", error);
        }
    }
    auto attempt = replaceThroughUnnamedFile(target, existing, contents);
    if (attempt == Attempt::Unsupported) {
        attempt = replaceThroughNamedFile(target, existing, contents);
    }
    if (attempt == Attempt::Refused) {
        replaceInPlace(target, existing, contents);
    }
}

namespace {

bool readAllAt(int descriptor, void *buffer, std::size_t length, std::uint64_t offset)
{
    auto *bytes = static_cast<char *>(buffer);
    while (length) {
        const auto got = ::pread(descriptor, bytes, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        bytes += got;
        length -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Why the file at path can not be handed to dlopen; empty when it can. dlopen waits for ever on a
// FIFO, and it maps a module's segments straight from the file, so a truncated one dies of SIGBUS
// when a page past its end is touched: only a regular file with an ELF header of this process's kind
// that is as long as its program headers and its section table say gets that far. The texts are the
// loader's own for the same faults.
std::string unloadableModule(const std::string &path)
{
    const auto failure = [&path](const std::string &reason) { return path + ": " + reason; };
    struct stat info = {};
    // Looked at before the open, so that no device is opened.
    if (::stat(path.c_str(), &info) != 0) {
        return failure(std::string("cannot open shared object file: ") + std::strerror(errno));
    }
    if (const auto error = nonRegularError(info.st_mode)) {
        return failure(error.message());
    }
    Descriptor file(::open(path.c_str(), O_RDONLY | probingFlags));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        return failure(std::string("cannot open shared object file: ") + std::strerror(errno));
    }
    if (const auto error = nonRegularError(info.st_mode)) {
        return failure(error.message());
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto fits = [size](std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize) {
        return offset <= size && (entrySize == 0 || count <= (size - offset) / entrySize);
    };
    constexpr unsigned char nativeClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    constexpr unsigned char nativeData = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    ElfW(Ehdr) header = {};
    if (!readAllAt(file.get(), &header, sizeof header, 0)) {
        return failure("file too short");
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != nativeClass ||
        header.e_ident[EI_DATA] != nativeData || header.e_phentsize != sizeof(ElfW(Phdr))) {
        return failure("invalid ELF header");
    }
    if (!fits(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)))) {
        return failure("file too short");
    }
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAllAt(file.get(), segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff)) {
        return failure("file too short");
    }
    for (const auto &segment : segments) {
        if (!fits(segment.p_offset, segment.p_filesz, 1)) {
            return failure("file too short");
        }
    }
    if (header.e_shoff != 0) {
        std::uint64_t sections = header.e_shnum;
        if (sections == 0) {
            // Too many sections for the header's field: the first section header holds the count.
            ElfW(Shdr) first = {};
            if (!fits(header.e_shoff, 1, sizeof first) ||
                !readAllAt(file.get(), &first, sizeof first, header.e_shoff)) {
                return failure("file too short");
            }
            sections = first.sh_size;
        }
        if (!fits(header.e_shoff, sections, header.e_shentsize)) {
            return failure("file too short");
        }
    }
    return {};
}

} // namespace

void *moduleSymbolBesideExecutable(const char *moduleName, const char *symbol, std::string &error)
{
    std::error_code code;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) {
        error = "unable to locate the executable: " + code.message();
        return nullptr;
    }
    const std::string path = (executable.parent_path() / moduleName).string();
    if (std::string reason = unloadableModule(path); !reason.empty()) {
        error = std::move(reason);
        return nullptr;
    }
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char *reason = dlerror();
        error = reason ? reason : path;
        return nullptr;
    }
    void *address = dlsym(module, symbol);
    if (!address) {
        const char *reason = dlerror();
        error = reason ? reason : symbol;
    }
    return address;
}

bool capsLockOn()
{
    return false;
}

} // namespace Basalt::Platform
