#include "support/platform/platform.h"

#include "support/platform/files_linux.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Basalt::Platform {

namespace {

using Linux::Descriptor;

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
// when a page past its end is touched: only a regular file (opened as a store is, so that no device
// is opened and no FIFO blocks) with an ELF header of this process's kind that is as long as its
// program headers and its section table say gets that far. The texts are the loader's own for the
// same faults.
std::string unloadableModule(const std::string &path)
{
    const auto failure = [&path](const std::string &reason) { return path + ": " + reason; };
    std::error_code error;
    Descriptor file(openFile(path, FileOpenFlags{.read = true}, error));
    if (file.get() < 0) {
        // No file at all (a directory, FIFO or device): the reason alone; a file that would not open: in
        // the loader's words.
        const bool notAFile = error == std::errc::is_a_directory || error.category() == fileErrorCategory();
        return failure(notAFile ? error.message() : "cannot open shared object file: " + error.message());
    }
    struct stat info = {};
    if (::fstat(file.get(), &info) != 0) {
        return failure(std::string("cannot open shared object file: ") + std::strerror(errno));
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

} // namespace Basalt::Platform
