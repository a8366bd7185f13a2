#include "support/platform/platform.h"

#include "support/platform/files_linux.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Basalt::Platform {

namespace {

using Linux::ignoreFileSizeSignal;
using Linux::nonRegularError;
using Linux::probingFlags;
using Linux::systemError;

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

bool clearNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags != -1 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

namespace Linux {

std::error_code systemError(int error)
{
    return {error, std::system_category()};
}

void ignoreFileSizeSignal()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_DFL) {
        ::signal(SIGXFSZ, SIG_IGN);
    }
}

std::error_code nonRegularError(mode_t mode)
{
    if (S_ISREG(mode)) {
        return {};
    }
    return S_ISDIR(mode) ? systemError(EISDIR) : makeErrorCode(FileError::NotRegularFile);
}

} // namespace Linux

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

} // namespace Basalt::Platform
