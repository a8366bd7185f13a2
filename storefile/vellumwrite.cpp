/*
 * Builds the complete store file in memory without touching any file. The clear header comes
 * first, then the payload: the encrypted extended header and the serialized tree, compressed if
 * asked and encrypted last, so that load can take the layers off in reverse. Order, widths and
 * byte order of the parts must match what load reads, so a change here needs its counterpart
 * there.
 */
#include "storefile/vellum.h"

#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/cipher.h"
#include "storefile/crypto/crypto.h"
#include "storefile/cryptoexception.h"
#include "storefile/format/compression.h"
#include "storefile/format/fileformat.h"
#include "storefile/format/memorystreams.h"
#include "storefile/format/recordlayout.h"
#include "storefile/tree/nodeentry.h"

#include <ostream>
#include <stdexcept>

#include <openssl/rand.h>

namespace Io {

namespace {

// Writes the length as 16 bits, big-endian, then the bytes. The size check has to precede the
// cast, which would silently cut a longer length: 65537 would become 1 and the reader would lose
// its place.
void writeHeaderBlock(Basalt::BinaryWriter &writer, const std::string &block, const char *tooLongMessage)
{
    if (block.size() > FileFormat::maximumHeaderSize) {
        throw std::runtime_error(tooLongMessage);
    }
    writer.writeUInt16BE(static_cast<std::uint16_t>(block.size()));
    writer.writeString(block);
}

// Drawn anew for each encrypted image, so equal content under the same key still encrypts
// differently. RAND_bytes reports success only with 1; the error queue is emptied first so that
// the exception text belongs to this call.
InitialisationVector freshVector()
{
    InitialisationVector vector;
    clearOpenSslErrorQueue();
    if (RAND_bytes(vector.data(), static_cast<int>(vector.size())) != 1) {
        throw CryptoException(openSslErrorQueueText());
    }
    return vector;
}

// What the loader would refuse must not be written: a count over the tree, before any byte is built.
void checkLoaderLimits(const NodeEntry &root)
{
    EntryStatistics statistics;
    root.collectStatistics(statistics);
    // Categories and accounts share one limit: 3 categories and 5 accounts count as 8 entries.
    if (statistics.nodeCount + statistics.accountCount > RecordLayout::maximumEntries) {
        throw std::runtime_error(RecordLayout::entryCountMessage);
    }
    if (statistics.fieldCount > RecordLayout::maximumFields) {
        throw std::runtime_error(RecordLayout::fieldCountMessage);
    }
}

} // namespace

SecretBytes Vellum::fileImage(VellumSaveFlags flags) const
{
    if (!m_root) {
        throw std::runtime_error(FileFormat::missingRootMessage);
    }
    checkLoaderLimits(*m_root);
    const bool encrypt = hasFlag(flags, VellumSaveFlags::Encryption);
    const bool compress = hasFlag(flags, VellumSaveFlags::Compression);
    const auto version = versionAfterSaving(flags);

    SecretBytes image;
    SecretOutputBuffer imageBuffer(image);
    std::ostream imageStream(&imageBuffer);
    imageStream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    Basalt::BinaryWriter writer(&imageStream);
    writer.writeUInt32LE(FileFormat::signature);
    writer.writeUInt32LE(version);
    std::uint8_t flagsByte = 0;
    if (encrypt) {
        // The vector bit goes with encryption, because load skips the vector without it and would
        // take those bytes for ciphertext.
        flagsByte |= FileFormat::encryptedBit | FileFormat::vectorPresentBit;
    }
    if (compress) {
        flagsByte |= FileFormat::compressedBit;
    }
    writer.writeUInt8(flagsByte);
    if (version >= FileFormat::extendedHeaderVersion) {
        writeHeaderBlock(writer, m_extendedHeader, "Extended header exceeds maximum size.");
    }

    // The payload stream and its buffer end with the inner block, before plain is read and then
    // replaced.
    PlainBuffer plain;
    {
        PlainOutputBuffer payloadBuffer(plain);
        std::ostream payloadStream(&payloadBuffer);
        payloadStream.exceptions(std::ios_base::failbit | std::ios_base::badbit);
        if (version >= FileFormat::encryptedExtendedHeaderVersion) {
            Basalt::BinaryWriter payloadWriter(&payloadStream);
            writeHeaderBlock(payloadWriter, m_encryptedExtendedHeader,
                             "Encrypted extended header exceeds maximum size.");
        }
        m_root->serialize(payloadStream);
    }
    SecretBytes payload =
        compress ? compressPayload(plain.data(), plain.size()) : SecretBytes(plain.data(), plain.data() + plain.size());
    // The payload holds its own bytes by now, so the serialized tree need not stay in memory
    // during encryption.
    plain = PlainBuffer();
    // Measured after compression, and applied to unencrypted stores too.
    if (payload.size() > FileFormat::cipherSizeLimit) {
        throw CryptoException("size exceeds limit");
    }

    if (!encrypt) {
        image.insert(image.end(), payload.begin(), payload.end());
        return image;
    }
    clearOpenSslErrorQueue();
    const std::uint32_t hashCount =
        hasFlag(flags, VellumSaveFlags::PasswordHashing)
            ? randomNumber(FileFormat::minimumDrawnHashCount, FileFormat::maximumDrawnHashCount)
            : 0;
    const AesKey key(m_password, hashCount);
    const auto vector = freshVector();
    const auto cipher = encryptAes256Cbc(key, vector, payload.data(), payload.size());
    // Load expects count, vector, ciphertext. The count passes through the writer while the other
    // two are appended to image directly, so the writer's bytes must have reached image before the
    // inserts.
    if (version == FileFormat::passwordHashingVersion) {
        writer.writeUInt32BE(hashCount);
    }
    image.insert(image.end(), vector.begin(), vector.end());
    image.insert(image.end(), cipher.begin(), cipher.end());
    return image;
}

} // namespace Io
