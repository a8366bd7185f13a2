#include "storefile/vellum.h"

#include <array>
#include <ios>

namespace Io {

namespace {

constexpr const char *backupSuffix = ".backup";
constexpr std::size_t copyChunkSize = 64 * 1024;

} // namespace

void Vellum::createBackup()
{
    if (!m_fileStream.is_open()) {
        try {
            open();
        } catch (const std::ios_base::failure &) {
            // An empty store is left open and simply has nothing to back up; refusing it here would
            // stop every later save of a store whose first save failed.
            if (!m_fileStream.is_open()) {
                throw;
            }
            m_fileStream.clear();
        }
    }
    const auto storeSize = size();
    if (storeSize == 0) {
        return;
    }
    m_fileStream.seekg(0);

    Basalt::NativeFileStream backup;
    backup.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    backup.open(m_path + backupSuffix, std::ios_base::out | std::ios_base::trunc | std::ios_base::binary);
    // Copied through the buffer directly: the stream's exception mask would turn the final short
    // chunk into a failure, while a short copy has to be told from the size we measured.
    std::array<char, copyChunkSize> chunk;
    std::uint64_t copied = 0;
    while (copied < storeSize) {
        const auto got = m_fileStream.rdbuf()->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (got <= 0) {
            break;
        }
        backup.write(chunk.data(), got);
        copied += static_cast<std::uint64_t>(got);
    }
    if (copied != storeSize) {
        throw std::ios_base::failure("Unable to read the whole store file for the backup.");
    }
    // A failing flush or close sets failbit and so throws: a full disk is reported, not hidden.
    backup.close();
}

} // namespace Io
