// The file level of the store format: byte-exact fixtures, the round trip of every feature
// combination and every load failure.

#include "storefile/tests/storefixtures.h"

#include "storefile/cryptoexception.h"
#include "storefile/format/compression.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "support/conversionexception.h"
#include "testing/casename.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using Io::VellumSaveFlags;
using StoreFixtures::hexBytes;
using StoreFixtures::toHex;

// The ciphertexts below were made with this password, so changing it means computing them anew.
constexpr std::string_view fixturePassword = "secret";
// 00 01 ... 0F, the vector of the encrypted fixtures.
constexpr std::string_view fixedVector = "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";

// The ciphertexts below are the mail root record (StoreFixtures::mailRootRecord) encrypted with
//   openssl enc -aes-256-cbc -K <key> -iv <vector>
// where the key is "secret" padded with zero bytes to 32 bytes, or for hash count 3 the SHA-256 of
// the SHA-256 of the SHA-256 of "secret". The version-6 ones encrypt 00 00 (an empty encrypted
// extended header) before the record.
constexpr std::string_view mailZeroVectorPaddedKey =
    "77e9e1513a34a50085b67336e5300c3386e61e964ee053af569195649a6b951bcca2a4ca371dc6ff526e4140a92c1025";
// Same record and key as the one above. In CBC mode the vector enters the first block and each
// block feeds the next, so all 48 bytes differ, not just the first 16. The record's 35 bytes are
// padded to those 48.
constexpr std::string_view mailFixedVectorPaddedKey =
    "6a6f4fa4d7dbe1b5a0bc9b35862d569b0c1532ac0760ad5d26b551e04a73295b9e911e52c0871b768e8faf893a9bc668";
// Two bytes of empty header and 35 of record make 37, which still pad to 48. The header sits
// inside the ciphertext, so it can only be read after decryption.
constexpr std::string_view version6MailThreeRounds =
    "84853312a1a3952ff4b5161994955fc3d40d5c2eec5eed4484f308e41d6294b2d3685e2dca59e4c1bfd9737148f6f349";
// Belongs to a file whose hash count is 0, where the password is padded instead of hashed even
// though the version supports hashing.
constexpr std::string_view version6MailPaddedKey =
    "55a1a8a3348f8de617083ab1d32ae216193e39c8e346ce95a06d940af6f4a39f80cc6d34cce281bbf0400f501101c0e0";
// No plain bytes at all, same padded key and fixed vector: one block of padding.
constexpr std::string_view emptyFixedVectorPaddedKey = "58d6e4a47efa5f73084ca36329e5d014";
// A zlib stream holding the empty root record as one stored block: header 78 01, final stored block
// of 14 bytes (0E 00, complement F1 FF), the bytes, their Adler-32.
const std::string storedZlibEmptyRoot =
    "78 01 | 01 0E 00 F1 FF | " + std::string(StoreFixtures::emptyRootRecord) + " | 23 29 03 E9";

// The blank put after each part is skipped by hexBytes, as are the bars that set off fields in the
// literals. Text that is not hex throws std::invalid_argument, so a typing error in a fixture
// cannot pass as data.
std::string fixture(std::initializer_list<std::string_view> parts)
{
    std::string hex;
    for (const auto part : parts) {
        hex += part;
        hex += ' ';
    }
    return hexBytes(hex);
}

// A complete file and what the store must report once it is loaded. The two headers come last with
// empty defaults, so that cases without them can leave them out.
struct LoadCase
{
    const char *name;
    std::string file;
    std::uint32_t version;
    VellumSaveFlags features;
    bool holdsMail; // else the empty root
    std::string extendedHeader = {};
    std::string encryptedExtendedHeader = {};
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const LoadCase &example, std::ostream *out)
{
    *out << example.name;
}

// Empty, because it only ties the parameter type to the suite. Each row of the table becomes a
// test of its own, with its own directory and store.
class LoadFixture : public testing::TestWithParam<LoadCase>
{};

TEST_P(LoadFixture, LoadsTreeVersionFeaturesAndHeaders)
{
    const auto &example = GetParam();
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, example.file);

    Io::Vellum store(path, std::string(fixturePassword));
    store.load();

    ASSERT_TRUE(store.hasRootEntry());
    EXPECT_EQ(store.rootEntry()->label(), "accounts");
    // The tree is checked by writing it out again, which covers labels, types and counts in one
    // comparison. Hex keeps a mismatch readable, as the records contain zero bytes.
    EXPECT_EQ(toHex(StoreFixtures::serialized(*store.rootEntry())),
              toHex(hexBytes(example.holdsMail ? StoreFixtures::mailRootRecord : StoreFixtures::emptyRootRecord)));
    EXPECT_EQ(store.version(), example.version);
    EXPECT_EQ(store.saveFlags(), example.features);
    EXPECT_EQ(store.extendedHeader(), example.extendedHeader);
    EXPECT_EQ(store.encryptedExtendedHeader(), example.encryptedExtendedHeader);
    // Loading opens the file itself and leaves the stream open for the caller.
    EXPECT_TRUE(store.fileStream().is_open());
}

constexpr auto E = VellumSaveFlags::Encryption;
constexpr auto C = VellumSaveFlags::Compression;
constexpr auto H = VellumSaveFlags::PasswordHashing;
constexpr auto N = VellumSaveFlags::None;

// In the flags byte 80 marks encryption, 40 a stored vector and 20 compression. Hence C0 is
// followed by a vector, while 80 alone is decrypted with a vector of zeros. Header lengths are two
// bytes and the hash count four, high byte first; the version and the plain size before a zlib
// stream are low byte first. That size is an upper bound: 00 10 means 4096 and F0 in the fourth
// byte 4,026,531,840, and both load although the stream holds 14 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadFixture,
    testing::Values(
        LoadCase{"WorkedExample", fixture({StoreFixtures::header, "03 00 00 00 | 00", StoreFixtures::emptyRootRecord}),
                 3, N, false},
        LoadCase{"CompressionOnly",
                 fixture({StoreFixtures::header, "03 00 00 00 | 20 | 0E 00 00 00 00 00 00 00", storedZlibEmptyRoot}), 3,
                 C, false},
        LoadCase{"StoredSizeLargerThanPlain",
                 fixture({StoreFixtures::header, "03 00 00 00 | 20 | 00 10 00 00 00 00 00 00", storedZlibEmptyRoot}), 3,
                 C, false},
        LoadCase{"StoredSizeFarBeyondWhatTheStreamCanHold",
                 fixture({StoreFixtures::header, "03 00 00 00 | 20 | 00 00 00 F0 00 00 00 00", storedZlibEmptyRoot}), 3,
                 C, false},
        LoadCase{"Version0Plain", fixture({StoreFixtures::header, "00 00 00 00", StoreFixtures::mailRootRecord}), 0, N,
                 true},
        LoadCase{"Version1ZeroVector", fixture({StoreFixtures::header, "01 00 00 00", mailZeroVectorPaddedKey}), 1, E,
                 true},
        LoadCase{"Version2StoredVector",
                 fixture({StoreFixtures::header, "02 00 00 00", fixedVector, mailFixedVectorPaddedKey}), 2, E, true},
        LoadCase{"Version3EncryptedWithoutVectorBitUsesZeroVector",
                 fixture({StoreFixtures::header, "03 00 00 00 | 80", mailZeroVectorPaddedKey}), 3, E, true},
        LoadCase{"Version4ExtendedHeader",
                 fixture({StoreFixtures::header, "04 00 00 00 | 00 | 00 03 61 62 63", StoreFixtures::emptyRootRecord}),
                 4, N, false, "abc"},
        LoadCase{"Version5EncryptedExtendedHeader",
                 fixture({StoreFixtures::header, "05 00 00 00 | 00 | 00 02 78 79 | 00 01 7A",
                          StoreFixtures::emptyRootRecord}),
                 5, N, false, "xy", "z"},
        LoadCase{"Version6HashCount3",
                 fixture({StoreFixtures::header, "06 00 00 00 | C0 | 00 00 | 00 00 00 03", fixedVector,
                          version6MailThreeRounds}),
                 6, E | H, true},
        LoadCase{"Version6HashCount0UsesPaddedPassword",
                 fixture({StoreFixtures::header, "06 00 00 00 | C0 | 00 00 | 00 00 00 00", fixedVector,
                          version6MailPaddedKey}),
                 6, E | H, true},
        LoadCase{"Version6PlainReadsNoVectorWhateverBit6Says",
                 fixture({StoreFixtures::header, "06 00 00 00 | 40 | 00 00 | 00 00", StoreFixtures::emptyRootRecord}),
                 6, H, false},
        LoadCase{"BytesAfterTheRootAreIgnored",
                 fixture({StoreFixtures::header, "03 00 00 00 | 00", StoreFixtures::emptyRootRecord, "FF FF 00"}), 3, N,
                 false}),
    Testing::caseName);

// Every call within one directory saves to the same path, so a second call overwrites the first
// file and its old bytes must be gone. CreateIfMissing is added because the directory starts
// empty.
std::string writtenFile(Io::Vellum &store, VellumSaveFlags flags, const Testing::TemporaryDirectory &directory)
{
    const auto path = directory.file("written.cskpr");
    store.setPath(path);
    store.save(flags | VellumSaveFlags::CreateIfMissing);
    return Testing::readFile(path);
}

// Four bytes of signature, four of version, one of flags and the 14 of the record. Without headers
// or password hashing, version 3 is what gets written.
TEST(VellumWrite, EmptyAccountsStoreIsTwentyThreeBytes)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    EXPECT_EQ(toHex(writtenFile(store, N, directory)),
              "71 6F 72 76 03 00 00 00 00 00 88 61 63 63 6F 75 6E 74 73 00 00 00 00");
}

// The stream's bytes are the compressor's choice; what counts is that zlib itself reads them back.
TEST(VellumWrite, CompressionOnlyPrefixesThePlainSizeToAZlibStream)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    const auto plain = hexBytes(StoreFixtures::emptyRootRecord);
    const auto file = writtenFile(store, C, directory);
    const auto prefix = fixture({StoreFixtures::header, "03 00 00 00 | 20 | 0E 00 00 00 00 00 00 00"});
    ASSERT_GT(file.size(), prefix.size());
    EXPECT_EQ(toHex(file.substr(0, prefix.size())), toHex(prefix));

    const auto stream = file.substr(prefix.size());
    // The 16 spare bytes let a stream that holds too much inflate anyway, so the comparison below
    // shows the surplus instead of zlib reporting a full buffer.
    std::string inflated(plain.size() + 16, '\0');
    // In and out: zlib takes the capacity from it and stores the number of bytes it produced, to
    // which the string is then cut.
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(inflated.data()), &inflatedSize,
                         reinterpret_cast<const Bytef *>(stream.data()), stream.size()),
              Z_OK);
    inflated.resize(inflatedSize);
    EXPECT_EQ(toHex(inflated), toHex(plain));
}

TEST(VellumWrite, HeadersRaiseTheVersionAndAreWrittenAsGiven)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    // The accessor gives a reference to the store's own header, so assigning here changes what the
    // next save writes.
    store.extendedHeader() = "abc";
    EXPECT_EQ(
        toHex(writtenFile(store, N, directory)),
        toHex(fixture({StoreFixtures::header, "04 00 00 00 | 00 | 00 03 61 62 63", StoreFixtures::emptyRootRecord})));
    // Without encryption this header is written in the clear, directly behind the extended one. It
    // takes version 5 to have a place for it.
    store.encryptedExtendedHeader() = "z";
    EXPECT_EQ(toHex(writtenFile(store, N, directory)),
              toHex(fixture({StoreFixtures::header, "05 00 00 00 | 00 | 00 03 61 62 63 | 00 01 7A",
                             StoreFixtures::emptyRootRecord})));
    // Version 6 has both length fields, so the emptied header is still written as 00 00. Hashing
    // without encryption sets no flag and adds no hash count. This file is 28 bytes long after one
    // of 31, so the comparison would also show a tail left from the previous save.
    store.extendedHeader().clear();
    EXPECT_EQ(
        toHex(writtenFile(store, H, directory)),
        toHex(fixture({StoreFixtures::header, "06 00 00 00 | 00 | 00 00 | 00 01 7A", StoreFixtures::emptyRootRecord})));
}

TEST(VellumWrite, HeadersBeyondTheirLengthFieldAreRefused)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    // The length field has two bytes, so 65535 is the largest value it can hold and this is the
    // first size that does not fit.
    store.extendedHeader() = std::string(65536, 'x');
    try {
        writtenFile(store, N, directory);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Extended header exceeds maximum size.");
    }
    // Exactly at the limit, so the first check lets it pass and the save gets as far as refusing
    // the other header.
    store.extendedHeader() = std::string(65535, 'x');
    store.encryptedExtendedHeader() = std::string(65536, 'x');
    try {
        writtenFile(store, N, directory);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Encrypted extended header exceeds maximum size.");
    }
}

TEST(VellumWrite, WithoutRootNothingIsWritten)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("kept.cskpr");
    Testing::writeFile(path, "old bytes");
    Io::Vellum store(path, "");
    // Unlike save, write does not take care of the stream, so it has to be open before the call.
    store.open();
    try {
        store.write(N);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Root entry has not been created.");
    }
    // Closed before the file is read back, so that anything the failed write had put into the
    // stream's buffer would have reached the file and be noticed.
    store.close();
    EXPECT_EQ(Testing::readFile(path), "old bytes");
}

TEST(VellumWrite, WriteGoesToTheOpenStreamAndKeepsVersionAndFeatures)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, "x");
    Io::Vellum store(path, "");
    store.open();
    store.createRootEntry();
    // Hashing without encryption shows in the version alone, 6 instead of 3. The flags byte holds
    // just the 20 of compression.
    store.write(H | C);
    store.close();
    // The values of a store that was never loaded: write uses the features it is given for the
    // file and does not record them in the object.
    EXPECT_EQ(store.version(), 0u);
    EXPECT_EQ(store.saveFlags(), N);
    EXPECT_EQ(Testing::readFile(path).substr(4, 5), hexBytes("06 00 00 00 20"));
}

// Round trips of every feature combination with the version and flags byte each must give.
class FeatureRoundTrip : public testing::TestWithParam<unsigned>
{};

TEST_P(FeatureRoundTrip, WritesTheVersionAndFlagsAndLoadsTheSameTree)
{
    // The three features occupy the lowest three bits, so the numbers 0 to 7 run through all their
    // combinations. No headers are set here, which leaves hashing as the one thing that raises the
    // version.
    const auto features = static_cast<VellumSaveFlags>(GetParam());
    const bool encrypted = Io::hasFlag(features, E);
    const bool hashed = Io::hasFlag(features, H);
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.setPassword("correct horse");
    store.createRootEntry();
    StoreFixtures::fillSampleTree(*store.rootEntry());
    const auto file = writtenFile(store, features, directory);

    ASSERT_GE(file.size(), 9u);
    EXPECT_EQ(file.substr(0, 4), "qorv");
    EXPECT_EQ(static_cast<unsigned char>(file[4]), hashed ? 6 : 3);
    EXPECT_EQ(file.substr(5, 3), std::string(3, '\0'));
    // An encrypting save sets 80 and 40 together, because it stores the vector it used. Hashing
    // has no bit of its own here.
    EXPECT_EQ(static_cast<unsigned char>(file[8]), (encrypted ? 0xC0 : 0x00) | (Io::hasFlag(features, C) ? 0x20 : 0));
    // Advanced field by field as features add to the header. It is used only for encrypted files,
    // where it ends at 25 without hashing and at 31 with it.
    std::size_t payloadStart = 9;
    if (hashed) {
        EXPECT_EQ(file.substr(9, 2), std::string(2, '\0')) << "extended header length";
        // The encrypted extended header is not counted. In an encrypted file it lies inside the
        // ciphertext, and in a plain one the offset is not used any further.
        payloadStart = 11;
        if (encrypted) {
            // The count is four bytes, high byte first, at offsets 11 to 14. The upper two are
            // required to be zero below, so these two give the whole value: 00 64 is 100. The
            // casts to unsigned char keep bytes from 80 upwards from turning negative.
            const auto count =
                static_cast<unsigned>(static_cast<unsigned char>(file[13])) << 8 | static_cast<unsigned char>(file[14]);
            EXPECT_EQ(file.substr(11, 2), std::string(2, '\0'));
            EXPECT_GE(count, 1u);
            EXPECT_LE(count, 100u);
            payloadStart = 15;
        }
    }
    if (encrypted) {
        payloadStart += 16;
        // Strictly greater, because padding gives even an empty plaintext one block; a remainder
        // check alone would accept a payload of no bytes.
        ASSERT_GT(file.size(), payloadStart);
        EXPECT_EQ((file.size() - payloadStart) % 16, 0u);
        // A password from the sample tree. It would stand readable in a file that was marked as
        // encrypted but written in the clear.
        EXPECT_EQ(file.find("hunter2"), std::string::npos);
    }

    // A second object that shares nothing with the first but path and password, so whatever it
    // knows of the tree came from the file.
    Io::Vellum loaded(store.path(), "correct horse");
    loaded.load();
    EXPECT_EQ(loaded.version(), hashed ? 6u : 3u);
    EXPECT_EQ(loaded.saveFlags(), features);
    ASSERT_TRUE(loaded.hasRootEntry());
    EXPECT_EQ(toHex(StoreFixtures::serialized(*loaded.rootEntry())),
              toHex(StoreFixtures::serialized(*store.rootEntry())));
}

// The upper end of the range is excluded. GoogleTest needs names that are unique and not empty,
// which is why the combination without features gets a word of its own.
INSTANTIATE_TEST_SUITE_P(AllEight, FeatureRoundTrip, testing::Range(0u, 8u),
                         [](const testing::TestParamInfo<unsigned> &info) {
                             const auto flags = static_cast<VellumSaveFlags>(info.param);
                             std::string name;
                             name += Io::hasFlag(flags, E) ? "Encrypted" : "";
                             name += Io::hasFlag(flags, C) ? "Compressed" : "";
                             name += Io::hasFlag(flags, H) ? "Hashed" : "";
                             return name.empty() ? std::string("Plain") : name;
                         });

// A payload of several megabytes: the loader hands back the plain bytes behind its reader while it
// builds the tree, which must not cost a byte of it, compressed or not.
TEST(VellumLoad, ALargeStoreLoadsTheSameTree)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("large.cskpr"), "correct horse");
    store.createRootEntry();
    // 40 categories of 500 accounts with three fields each, 60,000 fields in total. The
    // multipliers merely make the texts differ from one account to the next.
    for (int category = 0; category != 40; ++category) {
        auto *node = new Io::NodeEntry("category " + std::to_string(category), store.rootEntry());
        for (int account = 0; account != 500; ++account) {
            auto *entry = new Io::AccountEntry("account " + std::to_string(account), node);
            entry->fields().emplace_back(entry, "user name",
                                         "someone" + std::to_string(account * 7919) + "@example.com");
            entry->fields().emplace_back(entry, "password", std::to_string(category * 104729 + account) + "!x#Y%z");
            entry->fields().back().setType(Io::FieldType::Password);
            // Lengths from 0 to 89, so empty values occur in between and the fields do not fall
            // into a regular pattern of offsets.
            entry->fields().emplace_back(entry, "note", std::string(static_cast<std::size_t>(account % 90), 'n'));
        }
    }
    const auto expected = StoreFixtures::serialized(*store.rootEntry());
    // Guards the purpose of the test: if the sample were made smaller, the payload might no longer
    // be large enough to be handed back while it is read.
    ASSERT_GT(expected.size(), 2u << 20);
    // Everything together, decryption without decompression, and decompression without decryption.
    // Each round saves over the file of the one before.
    for (const auto flags : {E | C | H, E | H, C}) {
        store.save(flags | VellumSaveFlags::CreateIfMissing);
        Io::Vellum loaded(store.path(), "correct horse");
        loaded.load();
        ASSERT_TRUE(loaded.hasRootEntry());
        // Compared inside EXPECT_TRUE so that a difference prints the flags and not two strings of
        // several megabytes.
        EXPECT_TRUE(StoreFixtures::serialized(*loaded.rootEntry()) == expected) << static_cast<int>(flags);
    }
}

// Many small categories, as a large store usually has them, with labels that repeat among siblings:
// the tree must come out the same.
TEST(VellumLoad, ALargeStoreOfSmallCategoriesLoadsTheSameTree)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("categories.cskpr"), "correct horse");
    store.createRootEntry();
    for (int group = 0; group != 1800; ++group) {
        // All 1800 categories ask for the same label, so every one after the first is renumbered
        // when it is added to the root.
        auto *node = new Io::NodeEntry("group", store.rootEntry());
        node->setExpandedByDefault(group % 3 != 0);
        for (int account = 0; account != 40; ++account) {
            // Eight of the 40 accounts ask for the same label, so small categories contain clashes
            // as well.
            auto *entry = new Io::AccountEntry(account % 5 == 0 ? "same" : "account " + std::to_string(account), node);
            entry->fields().emplace_back(entry, "user name",
                                         "someone" + std::to_string(account * 7919) + "@example.com");
            entry->fields().emplace_back(entry, "password", std::to_string(group * 104729 + account) + "!x#Y%z");
            entry->fields().back().setType(Io::FieldType::Password);
        }
        // Adds 18 accounts whose label clashes with the categories around them, since siblings of
        // both kinds share one set of labels.
        if (group % 100 == 0) {
            new Io::AccountEntry("group", store.rootEntry());
        }
    }
    // Taken after the labels were made unique. Loading therefore meets labels that already carry
    // numbers and has to keep them as they are, without numbering them again.
    const auto expected = StoreFixtures::serialized(*store.rootEntry());
    ASSERT_GT(expected.size(), 4u << 20);
    store.save(E | C | H | VellumSaveFlags::CreateIfMissing);
    Io::Vellum loaded(store.path(), "correct horse");
    loaded.load();
    ASSERT_TRUE(loaded.hasRootEntry());
    EXPECT_TRUE(StoreFixtures::serialized(*loaded.rootEntry()) == expected);
}

TEST(VellumWrite, EveryEncryptedSaveDrawsAFreshVector)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.setPassword("pw");
    store.createRootEntry();
    // Without hashing the key is the padded password, the same for both saves, and the tree does
    // not change either. Only a new vector keeps the two ciphertexts from being identical. It
    // stands behind the 9 bytes of signature, version and flags.
    const auto first = writtenFile(store, E, directory);
    const auto second = writtenFile(store, E, directory);
    EXPECT_NE(first.substr(9, 16), second.substr(9, 16));
}

// Every failure of loading, from a minimal file.
enum class Failure
{
    // One value for each exception type that expectFailure tells apart.
    Parsing,
    Crypto,
    Conversion,
    Stream,
};

// The password comes last with a default, since a single case needs a different one.
struct FailureCase
{
    const char *name;
    std::string file;
    Failure kind;
    std::string message; // empty: any text (OpenSSL's, the stream's)
    std::string password = std::string(fixturePassword);
};

void PrintTo(const FailureCase &example, std::ostream *out)
{
    *out << example.name;
}

class LoadFailure : public testing::TestWithParam<FailureCase>
{};

// Each handler checks the kind before the text, so a failure of the wrong type is reported
// together with its message. An exception of any other type is not caught here and fails the test
// by itself.
void expectFailure(const std::function<void()> &action, Failure kind, const std::string &message)
{
    try {
        action();
        // Returns from this function without throwing, so none of the handlers below sees it.
        FAIL() << "no exception";
    } catch (const Io::ParsingException &error) {
        EXPECT_EQ(kind, Failure::Parsing) << error.what();
        // One side is a C string and the other a std::string, so this compares the text and not
        // two pointers.
        EXPECT_EQ(error.what(), message);
    } catch (const Io::CryptoException &error) {
        EXPECT_EQ(kind, Failure::Crypto) << error.what();
        if (message.empty()) {
            EXPECT_STRNE(error.what(), "") << "OpenSSL's error queue";
        } else {
            EXPECT_EQ(error.what(), message);
        }
    } catch (const Basalt::ConversionException &error) {
        EXPECT_EQ(kind, Failure::Conversion) << error.what();
        EXPECT_EQ(error.what(), message);
    } catch (const std::ios_base::failure &error) {
        // The text is left unchecked because it is made by the standard library and differs
        // between implementations. Cases of this kind leave their message empty.
        EXPECT_EQ(kind, Failure::Stream) << error.what();
    }
}

TEST_P(LoadFailure, GivesItsTypeAndTextAndKeepsThePreviousTree)
{
    const auto &example = GetParam();
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, fixture({StoreFixtures::header, "00 00 00 00", StoreFixtures::mailRootRecord}));
    Io::Vellum store(path, example.password);
    store.load();
    // Kept as an address, to tell a tree that was left in place from an equal one that was built
    // again.
    const auto *previousRoot = store.rootEntry();
    // Closed before the file is replaced, so that the second load opens the path anew and reads
    // the new bytes.
    store.close();

    Testing::writeFile(path, example.file);
    expectFailure([&] { store.load(); }, example.kind, example.message);
    EXPECT_EQ(store.rootEntry(), previousRoot);
    // Goes through the old tree once more: the root still has its one account, so the failed load
    // neither emptied it nor added to it.
    EXPECT_EQ(store.rootEntry()->children().size(), 1u);
    // A failed load leaves the stream open, just as a successful one does.
    EXPECT_TRUE(store.fileStream().is_open());
}

// The length byte 88 announces a label of 8 bytes, but the file ends after three of them.
const std::string truncatedPayload = fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 88 61 63 63"});

// Numbers are chosen right at the limits. The hash count 00 0F 42 41 is 1,000,001. The entry count
// 00 3D 08 FF is 3,999,999, which with the root makes 4,000,000 and passes, so that reading goes
// on and fails on the missing entries instead. For nested categories the sum is 1 + 2 + 3,999,998,
// one too many. The field count 00 F4 24 00 is 16,000,000 and passes in the same way. A stored
// plain size of 4 is refused because the stream yields 14 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LoadFailure,
    testing::Values(
        FailureCase{"OtherSignature", fixture({"71 6F 72 77 00 00 00 00", StoreFixtures::emptyRootRecord}),
                    Failure::Parsing, "Signature not present."},
        FailureCase{"UnknownVersion7",
                    fixture({StoreFixtures::header, "07 00 00 00 00", StoreFixtures::emptyRootRecord}),
                    Failure::Parsing, "Version \"7\" is unknown. Only versions 0 to 6 are supported."},
        FailureCase{"NoContents", fixture({StoreFixtures::header, "00 00 00 00"}), Failure::Parsing,
                    "No contents found."},
        FailureCase{"NoContentsAfterVector", fixture({StoreFixtures::header, "02 00 00 00", fixedVector}),
                    Failure::Parsing, "No contents found."},
        FailureCase{"TruncatedVector", fixture({StoreFixtures::header, "02 00 00 00 | 00 01 02 03 04 05 06 07 08 09"}),
                    Failure::Parsing, "Initiation vector is truncated."},
        FailureCase{"TruncatedHashCount", fixture({StoreFixtures::header, "06 00 00 00 | C0 | 00 00 | 00 00 01"}),
                    Failure::Parsing, "Hash count truncated."},
        FailureCase{"HashCountAboveLimit",
                    fixture({StoreFixtures::header, "06 00 00 00 | C0 | 00 00 | 00 0F 42 41", fixedVector,
                             emptyFixedVectorPaddedKey}),
                    Failure::Parsing, "Hash count exceeds limit."},
        FailureCase{"TruncatedPayload", truncatedPayload, Failure::Parsing, "The file seems to be truncated."},
        FailureCase{"LabelLengthBeyondTheEnd",
                    fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 | 01 00 00 01 00 00 00 00 | 61"}),
                    Failure::Parsing, "The file seems to be truncated."},
        FailureCase{"AccountAsRoot",
                    fixture({StoreFixtures::header, "03 00 00 00 | 00 | 80 84 4D 61 69 6C 00 00 00 00"}),
                    Failure::Parsing, "Node entry expected."},
        FailureCase{"ZeroLengthByte", fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 00 00 00 00 00"}),
                    Failure::Conversion, "Length denotation of variable length unsigned integer exceeds maximum."},
        FailureCase{"WrongPassword",
                    fixture({StoreFixtures::header, "02 00 00 00", fixedVector, mailFixedVectorPaddedKey}),
                    Failure::Crypto, "", "not the password"},
        FailureCase{"DecryptedBufferEmpty",
                    fixture({StoreFixtures::header, "02 00 00 00", fixedVector, emptyFixedVectorPaddedKey}),
                    Failure::Parsing, "Decrypted buffer is empty."},
        FailureCase{"CompressedWithoutSize", fixture({StoreFixtures::header, "03 00 00 00 | 20 | 0E 00 00 00 00"}),
                    Failure::Parsing, "File is truncated (decompressed size expected)."},
        FailureCase{"StoredSizeAboveFourGibibytes",
                    fixture({StoreFixtures::header, "03 00 00 00 | 20 | 00 00 00 00 01 00 00 00", storedZlibEmptyRoot}),
                    Failure::Parsing, "Decompressed size exceeds limit."},
        FailureCase{"StoredSizeTooSmall",
                    fixture({StoreFixtures::header, "03 00 00 00 | 20 | 04 00 00 00 00 00 00 00", storedZlibEmptyRoot}),
                    Failure::Parsing, "Decompressing failed. The destination buffer was too small."},
        FailureCase{"CorruptZlibStream",
                    fixture({StoreFixtures::header, "03 00 00 00 | 20 | 0E 00 00 00 00 00 00 00 | 12 34 56 78 9A"}),
                    Failure::Parsing, "Decompressing failed. The input data was corrupted or incomplete."},
        FailureCase{
            "ZlibStreamCutShort",
            fixture({StoreFixtures::header, "03 00 00 00 | 20 | 0E 00 00 00 00 00 00 00 | 78 01 01 0E 00 F1 FF 00"}),
            Failure::Parsing, "Decompressing failed. The input data was corrupted or incomplete."},
        // The counts a record declares add up, root included: 4,000,000 entries pass, one more fails.
        FailureCase{"EntryCountAtTheLimit",
                    fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 | 00 3D 08 FF"}),
                    Failure::Parsing, "The file seems to be truncated."},
        FailureCase{"EntryCountBeyondTheLimit",
                    fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 | 00 3D 09 00"}),
                    Failure::Parsing, "Entry count exceeds limit."},
        FailureCase{"EntryCountsOfNestedCategoriesAddUp",
                    fixture({StoreFixtures::header,
                             "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 00 00 00 02 | 00 81 61 00 3D 08 FE"}),
                    Failure::Parsing, "Entry count exceeds limit."},
        FailureCase{"FieldCountAtTheLimit",
                    fixture({StoreFixtures::header,
                             "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 00 00 00 01 | 80 81 6D 00 F4 24 00"}),
                    Failure::Parsing, "The file seems to be truncated."},
        FailureCase{"FieldCountBeyondTheLimit",
                    fixture({StoreFixtures::header,
                             "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 00 00 00 01 | 80 81 6D 00 F4 24 01"}),
                    Failure::Parsing, "Field count exceeds limit."},
        FailureCase{"FieldCountsOfAccountsAddUp",
                    fixture({StoreFixtures::header, "03 00 00 00 | 00 | 00 88 61 63 63 6F 75 6E 74 73 00 00 00 02 | "
                                                    "80 81 6D 00 00 00 00 | 80 81 6E 00 F4 24 01"}),
                    Failure::Parsing, "Field count exceeds limit."},
        FailureCase{"HeaderEndsInsideTheVersion", fixture({StoreFixtures::header, "03 00"}), Failure::Stream, ""},
        FailureCase{"HeaderEndsInsideTheExtendedHeader",
                    fixture({StoreFixtures::header, "04 00 00 00 | 00 | 00 09 61 62"}), Failure::Stream, ""}),
    Testing::caseName);

// 16 million empty accounts compress to a few hundred kilobytes; they must fail on the root's count,
// not after gigabytes of tree.
TEST(VellumLoad, AFewKilobytesOfEmptyAccountsFailOnTheirCount)
{
    constexpr std::uint32_t accounts = 16'000'000;
    // The 30 characters are the ten bytes of the root up to the end of its label, three characters
    // to a byte. Its child count of zero is replaced by 00 F4 24 00, which is 16,000,000.
    std::string plain = hexBytes(std::string(StoreFixtures::emptyRootRecord).substr(0, 30) + " 00 F4 24 00");
    // The type byte of an account, 80 for a label of length 0, and four bytes for no fields. Six
    // bytes each make 96 MB of plain data.
    const auto emptyAccount = hexBytes("80 80 00 00 00 00");
    plain.reserve(plain.size() + accounts * emptyAccount.size());
    for (std::uint32_t i = 0; i != accounts; ++i) {
        plain += emptyAccount;
    }
    // The result already begins with the eight bytes of the plain size, so only signature, version
    // and flags are put in front of it.
    const auto layer = Io::compressPayload(plain.data(), plain.size());
    // Makes sure the input really is small, since the test is about a small file that declares a
    // huge tree.
    ASSERT_LT(layer.size(), 1u << 20);
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("hostile.cskpr");
    Testing::writeFile(path,
                       fixture({StoreFixtures::header, "03 00 00 00 | 20"}) + std::string(layer.begin(), layer.end()));
    Io::Vellum store(path, "");
    expectFailure([&] { store.load(); }, Failure::Parsing, "Entry count exceeds limit.");
    // The store had no tree before, and none of the partly read one may remain in it.
    EXPECT_FALSE(store.hasRootEntry());
}

TEST(VellumLoad, AWrongPasswordReportsOnlyItsOwnOpenSslErrors)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, fixture({StoreFixtures::header, "02 00 00 00", fixedVector, mailFixedVectorPaddedKey}));
    Io::Vellum store(path, "wrong");
    // Loads again on every call, so the same failure can be produced with and without a foreign
    // error in the queue.
    const auto message = [&] {
        try {
            store.load();
        } catch (const Io::CryptoException &error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    const auto clean = message();
    // OpenSSL keeps its errors in a queue per thread. If loading did not discard older entries,
    // this one would turn up in the second message.
    ERR_raise(ERR_LIB_USER, 42); // left behind by someone else
    EXPECT_EQ(message(), clean);
    // The queue is empty after the failure, so neither the foreign error nor those of the
    // decryption are left for the next caller.
    EXPECT_EQ(ERR_peek_error(), 0u);
}

// Sparse files: the size limits must fire before the payload is read into memory.
struct SizeLimitCase
{
    const char *name;
    const char *header;
    std::uintmax_t fileSize;
};

class PayloadSizeLimit : public testing::TestWithParam<SizeLimitCase>
{};

// Extending the file leaves a hole that reads as zeros and takes hardly any disk space where the
// file system supports it. The limit for compressed files is reported as a CryptoException too,
// although nothing is encrypted there.
TEST_P(PayloadSizeLimit, IsACryptoExceptionBeforeAnyAllocation)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("huge.cskpr");
    Testing::writeFile(path, fixture({StoreFixtures::header, GetParam().header}));
    std::filesystem::resize_file(path, GetParam().fileSize);
    Io::Vellum store(path, "pw");
    expectFailure([&] { store.load(); }, Failure::Crypto, "Size exceeds limit.");
}

// The first number in each size is the length of what precedes the payload: 4 + 4 + 16 for
// signature, version and vector, and 4 + 4 + 1 for signature, version and flags. The payloads are
// thus exactly 2 GiB and 4 GiB, which is already too much.
INSTANTIATE_TEST_SUITE_P(
    SparseFiles, PayloadSizeLimit,
    testing::Values(SizeLimitCase{"EncryptedBeyondTwoGibibytes", "02 00 00 00", 24 + (std::uintmax_t{1} << 31)},
                    SizeLimitCase{"CompressedBeyondFourGibibytes", "03 00 00 00 | 20", 9 + (std::uintmax_t{1} << 32)}),
    Testing::caseName);

TEST(VellumLoad, ReadsTheHeaderFieldsBeforeAFailureAndKeepsThem)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    // The flags A0 are 80 for encryption plus 20 for compression, without the 40 of a stored
    // vector. After the header "hh" a single byte is left as payload; that is not a whole cipher
    // block, so decryption fails once all the header fields have been read.
    Testing::writeFile(path, fixture({StoreFixtures::header, "04 00 00 00 | A0 | 00 02 68 68 | 00"}));
    Io::Vellum store(path, "");
    expectFailure([&] { store.load(); }, Failure::Crypto, "");
    // These differ from the tree, which a failed load leaves as it was: version, features and
    // header already describe the file that could not be loaded.
    EXPECT_EQ(store.version(), 4u);
    EXPECT_EQ(store.saveFlags(), E | C);
    EXPECT_EQ(store.extendedHeader(), "hh");
}

} // namespace
