#include "storefile/vellum.h"

#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/cipher.h"
#include "storefile/cryptoexception.h"
#include "storefile/format/compression.h"
#include "storefile/format/fileformat.h"
#include "storefile/format/plainbuffer.h"
#include "storefile/format/recordreader.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/nodeentry.h"

#include <istream>
#include <string>

// Loading, one step after the other: the clear header, the key parameters, the payload, then its
// layers from the outside in (decryption, decompression, the tree).

namespace Io {

namespace {

constexpr std::uint64_t hashCountLength = 4;

// What the clear header says about the payload.
struct PayloadLayout
{
    bool encrypted = false;
    bool compressed = false;
    bool vectorPresent = false;
};

// Signature, version, flags and extended header. The version, the features and the extended header
// are stored as soon as they are read, so a failure further on leaves them as far as they got.
PayloadLayout readClearHeader(Basalt::BinaryReader &reader, std::uint32_t &version, VellumSaveFlags &saveFlags,
                              std::string &extendedHeader)
{
    if (reader.readUInt32LE() != FileFormat::signature) {
        throw ParsingException("Signature not present.");
    }
    version = reader.readUInt32LE();
    if (version > FileFormat::newestVersion) {
        throw ParsingException("Version \"" + std::to_string(version) +
                               "\" is unknown. Only versions 0 to 6 are supported.");
    }
    if (version == FileFormat::passwordHashingVersion) {
        saveFlags |= VellumSaveFlags::PasswordHashing;
    }
    PayloadLayout layout;
    if (version >= FileFormat::flagsVersion) {
        const auto flags = reader.readUInt8();
        if (flags & FileFormat::encryptedBit) {
            saveFlags |= VellumSaveFlags::Encryption;
        }
        if (flags & FileFormat::compressedBit) {
            saveFlags |= VellumSaveFlags::Compression;
        }
        layout.vectorPresent = (flags & FileFormat::vectorPresentBit) != 0;
        if (version >= FileFormat::extendedHeaderVersion) {
            const auto length = reader.readUInt16BE();
            extendedHeader = reader.readString(length);
        } else {
            extendedHeader.clear();
        }
    } else {
        if (version != 0) {
            saveFlags |= VellumSaveFlags::Encryption;
        }
        layout.vectorPresent = version == 2;
        extendedHeader.clear();
    }
    layout.encrypted = hasFlag(saveFlags, VellumSaveFlags::Encryption);
    layout.compressed = hasFlag(saveFlags, VellumSaveFlags::Compression);
    return layout;
}

struct KeyParameters
{
    std::uint32_t hashCount = 0;
    InitialisationVector vector{};
};

// The hash count and the initialisation vector in front of an encrypted payload; `remaining` (the
// bytes left in the file) shrinks by what they take.
KeyParameters readKeyParameters(Basalt::BinaryReader &reader, std::istream &file, std::uint32_t version,
                                const PayloadLayout &layout, std::uint64_t &remaining)
{
    KeyParameters parameters;
    if (version == FileFormat::passwordHashingVersion && layout.encrypted) {
        if (remaining < hashCountLength) {
            throw ParsingException("Hash count truncated.");
        }
        parameters.hashCount = reader.readUInt32BE();
        remaining -= hashCountLength;
        if (parameters.hashCount > FileFormat::maximumHashCount) {
            throw ParsingException("Hash count exceeds limit.");
        }
    }
    if (layout.encrypted && layout.vectorPresent) {
        if (remaining < parameters.vector.size()) {
            throw ParsingException("Initiation vector is truncated.");
        }
        file.read(reinterpret_cast<char *>(parameters.vector.data()),
                  static_cast<std::streamsize>(parameters.vector.size()));
        remaining -= parameters.vector.size();
    }
    return parameters;
}

// The rest of the file, with room for decrypting it in place, in pages that go back to the system
// as soon as the next layer is out.
PlainBuffer readPayload(std::istream &file, std::uint64_t remaining, const PayloadLayout &layout)
{
    if (remaining == 0) {
        throw ParsingException("No contents found.");
    }
    // Both limits are checked before the payload costs memory.
    if (layout.encrypted && remaining > FileFormat::cipherSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    if (layout.compressed && remaining > compressedSizeLimit) {
        throw CryptoException("Size exceeds limit.");
    }
    // `remaining` is bounded by the limits above and the file's size.
    PlainBuffer payload(static_cast<std::size_t>(remaining) + (layout.encrypted ? cipherSlack : 0));
    payload.resize(static_cast<std::size_t>(remaining));
    file.read(payload.data(), static_cast<std::streamsize>(payload.size()));
    return payload;
}

void decryptPayload(PlainBuffer &payload, const std::string &password, const KeyParameters &parameters)
{
    const AesKey key(password, parameters.hashCount);
    decryptAes256CbcInPlace(key, parameters.vector, payload);
    if (payload.empty()) {
        throw ParsingException("Decrypted buffer is empty.");
    }
}

// The tree and the encrypted extended header from the plain payload. The bytes the reader has passed
// are wiped and handed back as it goes, so the payload and the tree are never both resident in full.
std::unique_ptr<NodeEntry> parsePlainPayload(PlainBuffer &plain, std::uint32_t version,
                                             std::string &encryptedExtendedHeader)
{
    RecordReader reader(plain, 0);
    try {
        if (version >= FileFormat::encryptedExtendedHeaderVersion) {
            const auto length = reader.readUInt16();
            encryptedExtendedHeader = reader.readBytes(length);
        } else {
            encryptedExtendedHeader.clear();
        }
        return std::make_unique<NodeEntry>(reader);
    } catch (const std::ios_base::failure &) {
        // The reader fails only where the payload ends.
        throw ParsingException("The file seems to be truncated.");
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

    const auto layout = readClearHeader(m_reader, m_version, m_saveFlags, m_extendedHeader);
    const auto position = static_cast<std::uint64_t>(m_fileStream.tellg());
    std::uint64_t remaining = size() - position;
    m_fileStream.seekg(static_cast<std::streamoff>(position));
    const auto parameters = readKeyParameters(m_reader, m_fileStream, m_version, layout, remaining);
    auto payload = readPayload(m_fileStream, remaining, layout);

    if (layout.encrypted) {
        decryptPayload(payload, m_password, parameters);
    }
    if (layout.compressed) {
        payload = decompressPayload(payload.data(), payload.size());
    }
    auto root = parsePlainPayload(payload, m_version, m_encryptedExtendedHeader);
    // Only a tree read in full replaces the one held.
    m_root = std::move(root);
}

} // namespace Io
