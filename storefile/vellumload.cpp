#include "storefile/vellum.h"

#include "storefile/aeskey.h"
#include "storefile/cipher.h"
#include "storefile/compression.h"
#include "storefile/cryptoexception.h"
#include "storefile/fileformat.h"
#include "storefile/memorystreams.h"
#include "storefile/nodeentry.h"
#include "storefile/parsingexception.h"

#include <istream>
#include <string>

namespace Io {

namespace {

constexpr std::uint64_t hashCountLength = 4;

// The tree and the encrypted extended header from the plain payload. Stream failures inside the
// payload are malformed contents, not I/O errors of the file.
std::unique_ptr<NodeEntry> parsePlainPayload(const SecretBytes &plain, std::uint32_t version,
                                             std::string &encryptedExtendedHeader)
{
    MemoryInputBuffer buffer(plain.data(), plain.size());
    std::istream stream(&buffer);
    stream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        if (version >= FileFormat::encryptedExtendedHeaderVersion) {
            Basalt::BinaryReader reader(&stream);
            const auto length = reader.readUInt16BE();
            encryptedExtendedHeader = reader.readString(length);
        } else {
            encryptedExtendedHeader.clear();
        }
        return std::make_unique<NodeEntry>(stream);
    } catch (const std::ios_base::failure &failure) {
        if (stream.eof()) {
            throw ParsingException("The file seems to be truncated.");
        }
        throw ParsingException(std::string("An IO error occurred when reading internal buffer: ") + failure.what());
    }
}

} // namespace

void Vellum::load()
{
    if (!m_fileStream.is_open()) {
        open();
    }
    m_fileStream.seekg(0);
    m_version = 0;
    m_saveFlags = VellumSaveFlags::None;

    if (m_reader.readUInt32LE() != FileFormat::signature) {
        throw ParsingException("Signature not present.");
    }
    m_version = m_reader.readUInt32LE();
    if (m_version > FileFormat::newestVersion) {
        throw ParsingException("Version \"" + std::to_string(m_version) +
                               "\" is unknown. Only versions 0 to 6 are supported.");
    }
    if (m_version == FileFormat::passwordHashingVersion) {
        m_saveFlags |= VellumSaveFlags::PasswordHashing;
    }
    bool vectorPresent = false;
    if (m_version >= FileFormat::flagsVersion) {
        const auto flags = m_reader.readUInt8();
        if (flags & FileFormat::encryptedBit) {
            m_saveFlags |= VellumSaveFlags::Encryption;
        }
        if (flags & FileFormat::compressedBit) {
            m_saveFlags |= VellumSaveFlags::Compression;
        }
        vectorPresent = (flags & FileFormat::vectorPresentBit) != 0;
        if (m_version >= FileFormat::extendedHeaderVersion) {
            const auto length = m_reader.readUInt16BE();
            m_extendedHeader = m_reader.readString(length);
        } else {
            m_extendedHeader.clear();
        }
    } else {
        if (m_version != 0) {
            m_saveFlags |= VellumSaveFlags::Encryption;
        }
        vectorPresent = m_version == 2;
        m_extendedHeader.clear();
    }
    const bool encrypted = hasFlag(m_saveFlags, VellumSaveFlags::Encryption);

    const auto position = static_cast<std::uint64_t>(m_fileStream.tellg());
    std::uint64_t remaining = size() - position;
    m_fileStream.seekg(static_cast<std::streamoff>(position));

    std::uint32_t hashCount = 0;
    if (m_version == FileFormat::passwordHashingVersion && encrypted) {
        if (remaining < hashCountLength) {
            throw ParsingException("Hash count truncated.");
        }
        hashCount = m_reader.readUInt32BE();
        remaining -= hashCountLength;
        if (hashCount > FileFormat::maximumHashCount) {
            throw ParsingException("Hash count exceeds limit.");
        }
    }
    InitialisationVector vector{};
    if (encrypted && vectorPresent) {
        if (remaining < vector.size()) {
            throw ParsingException("Initiation vector is truncated.");
        }
        m_fileStream.read(reinterpret_cast<char *>(vector.data()), static_cast<std::streamsize>(vector.size()));
        remaining -= vector.size();
    }
    if (remaining == 0) {
        throw ParsingException("No contents found.");
    }
    // Both limits are checked before the payload costs memory.
    if (encrypted && remaining > FileFormat::cipherSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    if (hasFlag(m_saveFlags, VellumSaveFlags::Compression) && remaining > compressedSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    SecretBytes payload;
    // Room for decrypting in place; `remaining` is bounded by the limits above and the file's size.
    payload.reserve(static_cast<std::size_t>(remaining) + (encrypted ? cipherSlack : 0));
    payload.resize(static_cast<std::size_t>(remaining));
    m_fileStream.read(payload.data(), static_cast<std::streamsize>(payload.size()));

    if (encrypted) {
        const AesKey key(m_password, hashCount);
        decryptAes256CbcInPlace(key, vector, payload);
        if (payload.empty()) {
            throw ParsingException("Decrypted buffer is empty.");
        }
    }
    if (hasFlag(m_saveFlags, VellumSaveFlags::Compression)) {
        payload = decompressPayload(payload.data(), payload.size());
    }
    auto root = parsePlainPayload(payload, m_version, m_encryptedExtendedHeader);
    m_root = std::move(root);
}

} // namespace Io
