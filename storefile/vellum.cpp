/*
 * Holds an entry tree, its password and its headers together with the one stream of the file they
 * belong to, and takes them through opening, saving, copying and clearing. The reader and writer
 * work on that same stream, so they share its position. Saving needs a root entry; it composes the
 * whole image in memory, has the platform layer replace the file and then opens the result again.
 */
#include "storefile/vellum.h"

#include "storefile/format/fileformat.h"
#include "storefile/tree/nodeentry.h"
#include "support/platform/platform.h"

#include <ios>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace Io {

namespace {

constexpr std::string_view urlPrefix = "file:";
constexpr const char *rootLabel = "accounts";
constexpr std::ios_base::iostate streamExceptions = std::ios_base::failbit | std::ios_base::badbit;
constexpr std::ios_base::openmode readWrite = std::ios_base::in | std::ios_base::out | std::ios_base::binary;

} // namespace

Vellum::Vellum()
    : m_reader(&m_fileStream)
    , m_writer(&m_fileStream)
{
    // A failed open, seek, read or write on the stream throws from here on, which is why the
    // methods check no stream state after such calls.
    m_fileStream.exceptions(streamExceptions);
}

Vellum::Vellum(const std::string &path, const std::string &password)
    : Vellum()
{
    setPath(path);
    m_password = password;
}

// The delegated constructor has finished by the time the body runs, so a throw while the tree is
// copied still runs the destructor and wipes the password. The copy starts without an open file.
Vellum::Vellum(const Vellum &other)
    : Vellum()
{
    m_path = other.m_path;
    m_password = other.m_password;
    if (other.m_root) {
        m_root = std::make_unique<NodeEntry>(*other.m_root);
    }
    m_extendedHeader = other.m_extendedHeader;
    m_encryptedExtendedHeader = other.m_encryptedExtendedHeader;
    m_version = other.m_version;
    m_openFlags = other.m_openFlags;
    m_saveFlags = other.m_saveFlags;
}

// m_reader and m_writer are built anew on this object's stream; taken over from `other` they would
// still point to the stream there.
Vellum::Vellum(Vellum &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_password(std::move(other.m_password))
    , m_root(std::move(other.m_root))
    , m_extendedHeader(std::move(other.m_extendedHeader))
    , m_encryptedExtendedHeader(std::move(other.m_encryptedExtendedHeader))
    , m_fileStream(std::move(other.m_fileStream))
    , m_reader(&m_fileStream)
    , m_writer(&m_fileStream)
    , m_version(other.m_version)
    , m_openFlags(other.m_openFlags)
    , m_saveFlags(other.m_saveFlags)
{
    // The stream keeps its exception mask through the move. A short password moved away leaves its
    // bytes behind in the source's own buffer.
    wipeSecret(other.m_password);
}

void Vellum::setPassword(std::string &&password)
{
    if (&password == &m_password) {
        return;
    }
    setPassword(std::as_const(password));
    wipeSecret(password);
}

void Vellum::setPassword(const std::string &password)
{
    if (&password == &m_password) {
        return;
    }
    // Wiped before assigning, since assign may free a buffer that is too small with the old bytes
    // still in it. The check above keeps a self-assignment from wiping its own source.
    wipeSecret(m_password);
    // Into the wiped buffer when it is large enough, so no second copy of the new value is made.
    m_password.assign(password);
}

Vellum::~Vellum()
{
    wipeSecret(m_password);
}

void Vellum::closeAndClearState()
{
    // Closing a stream that has no file open sets failbit, which would throw under the exception
    // mask.
    if (m_fileStream.is_open()) {
        m_fileStream.close();
    }
    m_fileStream.clear();
}

void Vellum::setPath(const std::string &path)
{
    closeAndClearState();
    // The prefix is five characters long, so file:/tmp/a gives /tmp/a. Nothing else of a URL is
    // decoded.
    m_path = std::string_view(path).starts_with(urlPrefix) ? path.substr(urlPrefix.size()) : path;
}

void Vellum::open(VellumOpenFlags flags)
{
    closeAndClearState();
    if (m_path.empty()) {
        throw std::ios_base::failure("Unable to open file because path is emtpy.");
    }
    m_fileStream.open(m_path, hasFlag(flags, VellumOpenFlags::ReadOnly) ? std::ios_base::in | std::ios_base::binary
                                                                        : readWrite);
    m_openFlags = flags;
    m_fileStream.seekg(0, std::ios_base::end);
    if (m_fileStream.tellg() == std::streampos(0)) {
        throw std::ios_base::failure("File is empty.");
    }
    m_fileStream.seekg(0);
}

void Vellum::create()
{
    closeAndClearState();
    if (m_path.empty()) {
        throw std::ios_base::failure("Unable to create file because path is empty.");
    }
    // Creating must not cost an existing file its contents: only the first successful save replaces
    // them. Out without in creates a missing file (0600) and proves the file writable.
    m_fileStream.open(m_path, std::ios_base::out | std::ios_base::binary);
    try {
        // Readable too, so that a backup before the first save still copies the old bytes.
        m_fileStream.open(m_path, readWrite);
    } catch (const std::ios_base::failure &) {
        m_fileStream.clear();
        m_fileStream.open(m_path, std::ios_base::out | std::ios_base::binary);
    }
}

void Vellum::createRootEntry()
{
    if (!m_root) {
        m_root = std::make_unique<NodeEntry>(rootLabel);
    }
}

void Vellum::clearEntries()
{
    m_root.reset();
}

void Vellum::save(VellumSaveFlags flags)
{
    if (!m_root) {
        throw std::runtime_error(FileFormat::missingRootMessage);
    }
    closeAndClearState();
    // Every failure of composing the file (sizes, compression, crypto) comes before the disk is touched.
    const SecretBytes image = fileImage(flags);

    bool createIfMissing = false;
    try {
        // Refuses a missing, unwritable or otherwise unusable file with the stream's own failure,
        // before anything is replaced.
        m_fileStream.open(m_path, readWrite);
        // The open was only a test. replaceFile works on the path, so the stream is closed before
        // it and opened again on the new contents afterwards.
        m_fileStream.close();
    } catch (const std::ios_base::failure &failure) {
        m_fileStream.clear();
        if (!hasFlag(flags, VellumSaveFlags::CreateIfMissing) || m_path.empty() ||
            failure.code() != std::errc::no_such_file_or_directory) {
            throw;
        }
        createIfMissing = true;
    }
    Basalt::Platform::replaceFile(m_path, std::string_view(image.data(), image.size()), createIfMissing);
    m_fileStream.open(m_path, readWrite);
}

void Vellum::write(VellumSaveFlags flags)
{
    // The image goes to the stream's current position without any seek or open, so the caller must
    // have the file open and positioned.
    const SecretBytes image = fileImage(flags);
    m_fileStream.write(image.data(), static_cast<std::streamsize>(image.size()));
    m_fileStream.flush();
}

void Vellum::close()
{
    closeAndClearState();
}

void Vellum::clear()
{
    closeAndClearState();
    m_path.clear();
    wipeSecret(m_password);
    m_root.reset();
    m_extendedHeader.clear();
    m_encryptedExtendedHeader.clear();
    m_openFlags = VellumOpenFlags::None;
}

bool Vellum::usesEncryption()
{
    if (!m_fileStream.is_open()) {
        return false;
    }
    m_fileStream.seekg(0);
    if (m_reader.readUInt32LE() != FileFormat::signature) {
        return false;
    }
    // Version 0 counts as plain and versions 1 and 2 as encrypted without a look at any flags; for
    // higher ones the byte after the version, at offset 8, decides.
    switch (m_reader.readUInt32LE()) {
    case 0:
        return false;
    case 1:
    case 2:
        return true;
    default:
        return (m_reader.readUInt8() & FileFormat::encryptedBit) != 0;
    }
}

std::uint64_t Vellum::size()
{
    if (!m_fileStream.is_open()) {
        return 0;
    }
    // This leaves the shared stream at its end, so a later read must seek first.
    m_fileStream.seekg(0, std::ios_base::end);
    return static_cast<std::uint64_t>(m_fileStream.tellg());
}

std::uint32_t Vellum::versionAfterSaving(VellumSaveFlags flags) const
{
    // The first match wins, so the order of the tests matters: with both headers filled and no
    // password hashing, the result is encryptedExtendedHeaderVersion and not
    // extendedHeaderVersion.
    if (hasFlag(flags, VellumSaveFlags::PasswordHashing)) {
        return FileFormat::passwordHashingVersion;
    }
    if (!m_encryptedExtendedHeader.empty()) {
        return FileFormat::encryptedExtendedHeaderVersion;
    }
    if (!m_extendedHeader.empty()) {
        return FileFormat::extendedHeaderVersion;
    }
    return FileFormat::flagsVersion;
}

} // namespace Io
