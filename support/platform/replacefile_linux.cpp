#include "support/platform/platform.h"

#include "support/platform/files_linux.h"

#include <cerrno>
#include <cstddef>
#include <ios>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Basalt::Platform {

namespace {

using Linux::Descriptor;
using Linux::ignoreFileSizeSignal;
using Linux::nonRegularError;
using Linux::probingFlags;
using Linux::systemError;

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

} // namespace Basalt::Platform
