// Writes the fuzzer's seed corpus into a directory: stores of versions 3 to 6 in every combination of
// save flags and extended headers, made by Io::Vellum itself, and the layouts the writer never
// produces (versions 0 to 2, version 3 and 6 files with a zero vector or a zero hash count, duplicate
// labels, trailing bytes), assembled here from the writer's own records, compression and cipher.
// Usage: casket_fuzz_seedcorpus DIRECTORY

#include "fuzz/fuzzpassword.h"
#include "storefile/crypto/aeskey.h"
#include "storefile/crypto/cipher.h"
#include "storefile/crypto/crypto.h"
#include "storefile/format/compression.h"
#include "storefile/format/fileformat.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Io::VellumSaveFlags;

// The mutator's unwrap compares against the same four bytes; with any others the hand-made stores
// would only get raw byte mutation.
constexpr std::string_view signature = "qorv";
using Io::FileFormat::compressedBit;
using Io::FileFormat::encryptedBit;
using Io::FileFormat::vectorPresentBit;

// A small tree that touches every record form: nested and collapsed categories, an empty category,
// accounts with and without fields, password fields and extended data on every kind of record.
void fillSampleTree(Io::NodeEntry &root)
{
    auto *mail = root.adopt(std::make_unique<Io::NodeEntry>("Mail"));
    auto *provider = mail->adopt(std::make_unique<Io::AccountEntry>("Provider"));
    provider->fields().emplace_back(provider, "user", "bob");
    provider->fields().emplace_back(provider, "password", "s3cr3t!");
    provider->fields().back().setType(Io::FieldType::Password);
    auto *work = mail->adopt(std::make_unique<Io::AccountEntry>("Work"));
    // The length is given because the data holds a zero byte; built from the literal alone, the
    // string would end after two bytes.
    work->setExtendedData(std::string("\x01\x02\x00\x03", 4));
    work->fields().emplace_back(work, "", "");
    work->fields().emplace_back(work, "note", "field with extended data");
    work->fields().back().setExtendedData("xd");

    auto *banking = root.adopt(std::make_unique<Io::NodeEntry>("Banking"));
    banking->setExpandedByDefault(false);
    banking->setExtendedData("category data");
    // The literal is split because a hex escape takes in all hex digits that follow it, and the c
    // of "che" is one.
    auto *bank = banking->adopt(std::make_unique<Io::AccountEntry>("K\xC3\xBC"
                                                                   "che & Bank"));
    bank->fields().emplace_back(bank, "iban", "DE00 1234 5678 9012 3456 78");
    auto *deep = banking->adopt(std::make_unique<Io::NodeEntry>("level 1"));
    deep = deep->adopt(std::make_unique<Io::NodeEntry>("level 2"));
    deep->adopt(std::make_unique<Io::AccountEntry>("no fields"));
    root.adopt(std::make_unique<Io::NodeEntry>("empty"));
}

void writeBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also sees an error that only
    // shows at the final write.
    stream.close();
    if (!stream) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Builds the file name part for a flag combination: Encryption with Compression gives "enc+zip",
// no flag gives "plain". Each of the three flags has its own text, so different combinations do
// not overwrite each other's stores.
std::string flagsName(VellumSaveFlags flags)
{
    std::string name;
    for (const auto &[flag, text] :
         {std::pair{VellumSaveFlags::Encryption, "enc"}, std::pair{VellumSaveFlags::Compression, "zip"},
          std::pair{VellumSaveFlags::PasswordHashing, "hash"}}) {
        if (Io::hasFlag(flags, flag)) {
            name += name.empty() ? "" : "+";
            name += text;
        }
    }
    return name.empty() ? "plain" : name;
}

// One pair of header contents to save, with the text that marks it in the file name. The four
// choices below cover neither header, each one alone and both.
struct HeaderChoice
{
    const char *name;
    std::string extendedHeader;
    std::string encryptedExtendedHeader;
};

// Versions 3 to 6 as the writer makes them.
int writeWriterStores(const std::filesystem::path &directory)
{
    const std::vector<HeaderChoice> headers = {
        {"noheaders", "", ""},
        {"header", "clear header bytes", ""},
        {"encheader", "", "encrypted header bytes"},
        {"bothheaders", "clear", "inner"},
    };
    int count = 0;
    // Eight flag values, four header choices and a root with or without the sample tree make 64
    // stores, with names such as writer-enc+zip-header-tree.cskpr.
    for (unsigned bits = 0; bits != 8; ++bits) {
        const auto flags = static_cast<VellumSaveFlags>(bits);
        for (const auto &header : headers) {
            for (const bool sample : {false, true}) {
                const std::string name =
                    "writer-" + flagsName(flags) + "-" + header.name + (sample ? "-tree" : "-empty");
                Io::Vellum vellum((directory / (name + ".cskpr")).string(), std::string(Fuzz::seedPassword));
                vellum.createRootEntry();
                if (sample) {
                    fillSampleTree(*vellum.rootEntry());
                }
                vellum.extendedHeader() = header.extendedHeader;
                vellum.encryptedExtendedHeader() = header.encryptedExtendedHeader;
                // CreateIfMissing is added to each save because the file may not exist yet; it is
                // left out of the name.
                vellum.save(flags | VellumSaveFlags::CreateIfMissing);
                ++count;
            }
        }
    }
    return count;
}

// Least significant byte first, the order of the version field: 6 becomes 06 00 00 00.
void appendUInt32LE(std::string &bytes, std::uint32_t value)
{
    for (int i = 0; i != 4; ++i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Most significant byte first, for hash counts and the child count: 7 becomes 00 00 00 07.
void appendUInt32BE(std::string &bytes, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i) {
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string sampleRootRecord()
{
    Io::NodeEntry root("accounts");
    fillSampleTree(root);
    std::ostringstream record;
    root.serialize(record);
    return std::move(record).str();
}

// A root whose two children bear the same label, which only a file can hold.
std::string duplicateLabelRootRecord()
{
    Io::NodeEntry child("x");
    std::ostringstream childRecord;
    child.serialize(childRecord);
    std::string record;
    record += '\x00';
    // The 8 is the length of the label appended next, and the 2 further down is the number of
    // child records; each must change with what it counts.
    record += static_cast<char>(0x80 | 8);
    record += "accounts";
    appendUInt32BE(record, 2);
    record += childRecord.str() + childRecord.str();
    return record;
}

// The hash count and vector must be the ones the front of the store implies, or a reader derives
// another key or garbles the first block. The seed password lets both the fuzz target and its
// mutator get inside.
std::string encrypt(const std::string &plain, std::uint32_t hashCount, const Io::InitialisationVector &vector)
{
    const Io::AesKey key(Fuzz::seedPassword, hashCount);
    const auto cipher = Io::encryptAes256Cbc(key, vector, plain.data(), plain.size());
    return std::string(cipher.begin(), cipher.end());
}

std::string compress(const std::string &plain)
{
    const auto compressed = Io::compressPayload(plain.data(), plain.size());
    return std::string(compressed.begin(), compressed.end());
}

// writeHandStores puts the signature and the version in front of afterVersion and adds nothing
// else, so afterVersion has to hold the rest of the file byte for byte.
struct HandStore
{
    const char *name;
    std::uint32_t version;
    std::string afterVersion; // flags, headers, hash count, vector and payload
};

// Serves the layouts that store no vector; the mutator decrypts those with zeros as well.
constexpr Io::InitialisationVector zeroVector{};
// No two bytes are alike, so a reader that ignores the stored vector or takes it from the wrong
// offset gets a spoiled start of the payload.
constexpr Io::InitialisationVector countingVector{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::string vectorBytes(const Io::InitialisationVector &vector)
{
    return std::string(vector.begin(), vector.end());
}

std::string flagsByte(std::uint8_t flags)
{
    return std::string(1, static_cast<char>(flags));
}

// Layouts the writer cannot make: the old versions and the corners of the newer ones.
std::vector<HandStore> handStores()
{
    const std::string root = sampleRootRecord();
    // A length of 0, which makes a header that is present but empty. The explicit size keeps both
    // zero bytes, which the literal alone would lose.
    const std::string noHeader("\x00\x00", 2);
    std::string hashCountZero;
    appendUInt32BE(hashCountZero, 0);
    std::string hashCountSeven;
    appendUInt32BE(hashCountSeven, 7);
    // The largest count a load accepts: every fuzz run meets the slowest key derivation, so one that
    // turns slow again times out.
    std::string hashCountLimit;
    appendUInt32BE(hashCountLimit, Io::FileFormat::maximumHashCount);
    // Behind the version come the flags from version 3 on, the clear header with its length from
    // version 4 on, the hash count in encrypted version 6 stores, and then the vector if one is
    // stored. From version 5 on a second header opens the payload, so it is compressed and
    // encrypted together with the tree. The count passed to encrypt repeats the one written in
    // front, such as 7 beside hashCountSeven.
    return {
        {"v0-plain", 0, root},
        {"v1-encrypted-zero-vector", 1, encrypt(root, 0, zeroVector)},
        {"v2-encrypted-stored-vector", 2, vectorBytes(countingVector) + encrypt(root, 0, countingVector)},
        {"v3-encrypted-without-vector-bit", 3, flagsByte(encryptedBit) + encrypt(root, 0, zeroVector)},
        {"v3-compressed-encrypted-without-vector-bit", 3,
         flagsByte(encryptedBit | compressedBit) + encrypt(compress(root), 0, zeroVector)},
        {"v3-unknown-flag-bits", 3, flagsByte(0x1F) + root},
        {"v3-trailing-bytes", 3, flagsByte(0) + root + "trailing"},
        {"v3-duplicate-labels", 3, flagsByte(0) + duplicateLabelRootRecord()},
        {"v4-header", 4, flagsByte(0) + std::string("\x00\x03", 2) + "abc" + root},
        {"v5-compressed", 5, flagsByte(compressedBit) + noHeader + compress(noHeader + root)},
        {"v6-plain-with-vector-bit", 6, flagsByte(vectorPresentBit) + noHeader + noHeader + root},
        {"v6-hash-count-zero", 6,
         flagsByte(encryptedBit | vectorPresentBit | compressedBit) + noHeader + hashCountZero +
             vectorBytes(countingVector) + encrypt(compress(noHeader + root), 0, countingVector)},
        {"v6-hash-count-seven", 6,
         flagsByte(encryptedBit | vectorPresentBit) + noHeader + hashCountSeven + vectorBytes(countingVector) +
             encrypt(noHeader + root, 7, countingVector)},
        {"v6-hash-count-limit", 6,
         flagsByte(encryptedBit | vectorPresentBit) + noHeader + hashCountLimit + vectorBytes(countingVector) +
             encrypt(noHeader + root, Io::FileFormat::maximumHashCount, countingVector)},
    };
}

int writeHandStores(const std::filesystem::path &directory)
{
    int count = 0;
    for (const auto &store : handStores()) {
        std::string bytes(signature);
        appendUInt32LE(bytes, store.version);
        writeBytes(directory / (std::string("hand-") + store.name + ".cskpr"), bytes + store.afterVersion);
        ++count;
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        // Has to come before the first store is written, since both kinds of store use the cipher.
        Io::initCrypto();
        const std::filesystem::path directory = argv[1];
        std::filesystem::create_directories(directory);
        // The 64 writer stores and 14 hand-made ones give a count of 78. An exception on the way
        // ends the program with status 1 and leaves the stores already written in place.
        const int count = writeWriterStores(directory) + writeHandStores(directory);
        std::printf("%d seed stores in %s\n", count, directory.c_str());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
