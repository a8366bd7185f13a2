// The store-file object: paths, opening, creating, saving, closing and the header probe.

#include "storefile/tests/storefixtures.h"

#include "storefile/vellum.h"
#include "testing/casename.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using Io::VellumOpenFlags;
using Io::VellumSaveFlags;
using StoreFixtures::hexBytes;

mode_t currentUmask()
{
    // The mask can only be read by replacing it, so it is set to 0 and put back at once. It
    // belongs to the whole process: a file made by another thread between the two calls would get
    // its permissions unmasked.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Returns the text of the stream failure the action throws. Any other exception passes through and
// fails the test, and an action that throws nothing gives a text that matches none of the expected
// messages.
std::string streamFailureText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::ios_base::failure &failure) {
        return failure.what();
    }
    return "no stream failure";
}

struct PathCase
{
    const char *name;
    const char *given;
    const char *stored;
};

class SetPath : public testing::TestWithParam<PathCase>
{};

TEST_P(SetPath, DropsOnlyTheFivePrefixCharacters)
{
    Io::Vellum store;
    store.setPath(GetParam().given);
    EXPECT_EQ(store.path(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Paths, SetPath,
                         testing::Values(PathCase{"WindowsUrl", "file:C:/stores/a.cskpr", "C:/stores/a.cskpr"},
                                         PathCase{"TripleSlashUrl", "file:///home/a.cskpr", "///home/a.cskpr"},
                                         PathCase{"PlainPath", "/home/a.cskpr", "/home/a.cskpr"},
                                         PathCase{"OtherCase", "File:a.cskpr", "File:a.cskpr"},
                                         PathCase{"PrefixOnly", "file:", ""}),
                         Testing::caseName);

TEST(Vellum, SetPathClosesTheFile)
{
    Testing::TemporaryDirectory directory;
    // The file needs a byte in it, since open() refuses an empty one.
    Testing::writeFile(directory.file("a"), "x");
    Io::Vellum store(directory.file("a"), "");
    store.open();
    store.setPath(directory.file("b"));
    EXPECT_FALSE(store.fileStream().is_open());
}

TEST(Vellum, OpenWithoutPathFails)
{
    Io::Vellum store;
    EXPECT_NE(streamFailureText([&] { store.open(); }).find("Unable to open file because path is emtpy."),
              std::string::npos);
}

TEST(Vellum, OpenOfAMissingFileFailsWithTheStreamsText)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("missing"), "");
    EXPECT_NE(streamFailureText([&] { store.open(); }).find("_wopen failed"), std::string::npos);
    // Unlike the empty file in the next test, a missing one leaves no open stream behind.
    EXPECT_FALSE(store.fileStream().is_open());
}

TEST(Vellum, OpenOfAnEmptyFileFailsAndLeavesItOpen)
{
    Testing::TemporaryDirectory directory;
    Testing::writeFile(directory.file("empty"), "");
    Io::Vellum store(directory.file("empty"), "");
    // The size is checked only after the file has been opened and the flags recorded, so the
    // failure leaves both in place. A caller that gives up on the store has to close it.
    EXPECT_NE(streamFailureText([&] { store.open(VellumOpenFlags::ReadOnly); }).find("File is empty."),
              std::string::npos);
    EXPECT_TRUE(store.fileStream().is_open());
    EXPECT_EQ(store.openFlags(), VellumOpenFlags::ReadOnly);
}

TEST(Vellum, CreateWithoutPathFails)
{
    Io::Vellum store;
    EXPECT_NE(streamFailureText([&] { store.create(); }).find("Unable to create file because path is empty."),
              std::string::npos);
}

TEST(Vellum, CreateMakesAMissingFileOwnerOnly)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("new.cskpr");
    Io::Vellum store(path, "");
    store.create();
    EXPECT_TRUE(store.fileStream().is_open());
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // The mask takes in all permission bits, so a single group, other or set-id bit would fail the
    // comparison.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Vellum, CreateLeavesTheBytesOfAnExistingFileUntilTheFirstSave)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("old.cskpr");
    Testing::writeFile(path, "precious old store");
    Io::Vellum store(path, "");
    // create() opens an existing file without truncating it, and createRootEntry() changes memory
    // only. Until save() is called, a user who picked the wrong file has lost nothing.
    store.create();
    store.createRootEntry();
    store.close();
    EXPECT_EQ(Testing::readFile(path), "precious old store");

    // The stream was closed above, so save() works from the path alone. It needs no
    // CreateIfMissing because the file exists. "qorv" is the signature 71 6F 72 76 that the probe
    // cases below spell out in hex.
    store.save(VellumSaveFlags::None);
    EXPECT_EQ(Testing::readFile(path).substr(0, 4), "qorv");
}

TEST(Vellum, CreateRootEntryMakesAnExpandedAccountsCategoryOnce)
{
    Io::Vellum store;
    EXPECT_FALSE(store.hasRootEntry());
    store.createRootEntry();
    ASSERT_TRUE(store.hasRootEntry());
    auto *root = store.rootEntry();
    EXPECT_EQ(root->label(), "accounts");
    EXPECT_TRUE(root->isExpandedByDefault());
    EXPECT_TRUE(root->children().empty());
    root->setLabel("mine");
    // With a root present the call does nothing: the same object stays, and so does its changed
    // label. Pointers into the tree remain valid until clearEntries() drops it.
    store.createRootEntry();
    EXPECT_EQ(store.rootEntry(), root);
    EXPECT_EQ(store.rootEntry()->label(), "mine");
    store.clearEntries();
    EXPECT_FALSE(store.hasRootEntry());
}

struct ProbeCase
{
    const char *name;
    // A std::string with its own length, since the headers contain zero bytes that would end a C
    // string early.
    std::string bytes;
    bool encrypted;
};

class UsesEncryption : public testing::TestWithParam<ProbeCase>
{};

TEST_P(UsesEncryption, ReadsSignatureVersionAndFlags)
{
    Testing::TemporaryDirectory directory;
    Testing::writeFile(directory.file("probe"), GetParam().bytes);
    Io::Vellum store(directory.file("probe"), "");
    store.open(VellumOpenFlags::ReadOnly);
    EXPECT_EQ(store.usesEncryption(), GetParam().encrypted);
}

// Four signature bytes, a four-byte version with the low byte first, then a flags byte. Versions 1
// and 2 count as encrypted whatever the flags say, and version 0 as not encrypted even with 0x80
// set. From version 3 on the top bit decides: 0x60 gives false, 0x80 and 0xE0 give true.
INSTANTIATE_TEST_SUITE_P(Headers, UsesEncryption,
                         testing::Values(ProbeCase{"OtherSignature", hexBytes("71 6F 72 77 01 00 00 00 80"), false},
                                         ProbeCase{"Version0", hexBytes("71 6F 72 76 00 00 00 00 80"), false},
                                         ProbeCase{"Version1", hexBytes("71 6F 72 76 01 00 00 00 00"), true},
                                         ProbeCase{"Version2", hexBytes("71 6F 72 76 02 00 00 00 00"), true},
                                         ProbeCase{"Version3Plain", hexBytes("71 6F 72 76 03 00 00 00 60"), false},
                                         ProbeCase{"Version3Encrypted", hexBytes("71 6F 72 76 03 00 00 00 80"), true},
                                         ProbeCase{"Version6Encrypted", hexBytes("71 6F 72 76 06 00 00 00 E0"), true},
                                         ProbeCase{"UnknownVersionStillReadsTheFlags",
                                                   hexBytes("71 6F 72 76 09 00 00 00 80"), true}),
                         Testing::caseName);

TEST(Vellum, UsesEncryptionIsFalseForAClosedFile)
{
    Io::Vellum store;
    EXPECT_FALSE(store.usesEncryption());
}

TEST(Vellum, UsesEncryptionOnATooShortFileIsAStreamFailure)
{
    Testing::TemporaryDirectory directory;
    // Signature and version 3 are complete, but the flags byte that would decide is absent. Since
    // the file is not empty, open() succeeds and the failure comes from the probe itself.
    Testing::writeFile(directory.file("short"), hexBytes("71 6F 72 76 03 00 00 00"));
    Io::Vellum store(directory.file("short"), "");
    store.open();
    EXPECT_THROW(store.usesEncryption(), std::ios_base::failure);
}

TEST(Vellum, SizeIsTheFilesSizeOrZeroWhenClosed)
{
    Testing::TemporaryDirectory directory;
    Testing::writeFile(directory.file("f"), std::string(1234, 'x'));
    Io::Vellum store(directory.file("f"), "");
    // The file is there with 1234 bytes, yet a store that has not opened it reports 0: the size
    // comes from the open file, not from the path.
    EXPECT_EQ(store.size(), 0u);
    store.open();
    EXPECT_EQ(store.size(), 1234u);
}

struct VersionCase
{
    const char *name;
    VellumSaveFlags flags;
    const char *extendedHeader;
    const char *encryptedExtendedHeader;
    std::uint32_t version;
};

class VersionAfterSaving : public testing::TestWithParam<VersionCase>
{};

TEST_P(VersionAfterSaving, FollowsHashingAndTheHeaders)
{
    Io::Vellum store;
    // The header accessors return references, so the assignment changes the store itself. No file
    // is involved, as the version follows from the flags and the two headers.
    store.extendedHeader() = GetParam().extendedHeader;
    store.encryptedExtendedHeader() = GetParam().encryptedExtendedHeader;
    EXPECT_EQ(store.versionAfterSaving(GetParam().flags), GetParam().version);
}

// The highest requirement wins: hashing gives 6 even with both headers set, an encrypted extended
// header gives 5 and a plain one 4. Encryption and compression do not raise the version above 3.
INSTANTIATE_TEST_SUITE_P(
    Flags, VersionAfterSaving,
    testing::Values(VersionCase{"NothingGives3", VellumSaveFlags::None, "", "", 3},
                    VersionCase{"EncryptionAndCompressionGive3",
                                VellumSaveFlags::Encryption | VellumSaveFlags::Compression, "", "", 3},
                    VersionCase{"ExtendedHeaderGives4", VellumSaveFlags::None, "h", "", 4},
                    VersionCase{"EncryptedExtendedHeaderGives5", VellumSaveFlags::None, "h", "e", 5},
                    VersionCase{"HashingGives6", VellumSaveFlags::PasswordHashing, "h", "e", 6}),
    Testing::caseName);

TEST(Vellum, SaveWithoutRootFailsAndKeepsTheFile)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("created.cskpr");
    Testing::writeFile(path, "kept");
    Io::Vellum store(path, "");
    store.create();
    // Stream failures derive from std::runtime_error as well and would be caught here too, so the
    // exact message tells which failure it was.
    try {
        store.save(VellumSaveFlags::None);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Root entry has not been created.");
    }
    // The check for a root has to come before any byte of the existing file is replaced.
    EXPECT_EQ(Testing::readFile(path), "kept");
}

TEST(Vellum, SaveOfADeletedFileFailsWithoutCreateIfMissing)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("gone.cskpr");
    Io::Vellum store(path, "");
    store.createRootEntry();
    store.save(VellumSaveFlags::CreateIfMissing);
    std::filesystem::remove(path);

    // The store still has a stream from the first save, but save() goes by the path, finds nothing
    // there and must not quietly bring the file back.
    EXPECT_NE(streamFailureText([&] { store.save(VellumSaveFlags::Compression); }).find("_wopen failed"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Counts the entries of the directory: a failed save leaves no file of any name behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 0);

    store.save(VellumSaveFlags::Compression | VellumSaveFlags::CreateIfMissing);
    Io::Vellum loaded(path, "");
    loaded.load();
    // CreateIfMissing only steers the save and is not recorded in the file, so loading gives back
    // Compression alone.
    EXPECT_EQ(loaded.saveFlags(), VellumSaveFlags::Compression);
}

TEST(Vellum, SavedFileStaysOpenForReadingAndWriting)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Io::Vellum store(path, "pw");
    store.createRootEntry();
    new Io::AccountEntry("Mail", store.rootEntry());
    store.save(VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing);
    ASSERT_TRUE(store.fileStream().is_open());
    EXPECT_TRUE(store.usesEncryption());
    // Reads the file back through the stream the save left open. The loaded tree replaces the one
    // in memory; were it added instead, there would be two accounts.
    store.load();
    EXPECT_EQ(store.rootEntry()->children().size(), 1u);
    EXPECT_EQ(store.version(), 3u);
}

TEST(Vellum, SaveOfAStoreOpenedReadOnlyWritesTheFile)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    // A plain version 3 store written by hand: signature, version, a flags byte of 0, then the
    // root record.
    Testing::writeFile(path, hexBytes("71 6F 72 76 03 00 00 00 00") + hexBytes(StoreFixtures::emptyRootRecord));
    Io::Vellum store(path, "");
    store.open(VellumOpenFlags::ReadOnly);
    store.load();
    new Io::AccountEntry("Added", store.rootEntry());
    // The read-only stream can't take the new bytes, so save() must not depend on the mode the
    // store was opened with. A second store checks the result from the file itself.
    store.save(VellumSaveFlags::None);
    Io::Vellum loaded(path, "");
    loaded.load();
    EXPECT_EQ(loaded.rootEntry()->children().size(), 1u);
}

TEST(Vellum, ClearKeepsVersionAndFeaturesOfTheLastLoad)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    {
        // The inner scope ends the writer and its open file before the store under test opens the
        // same path.
        Io::Vellum writer(path, "pw");
        writer.createRootEntry();
        writer.extendedHeader() = "clear";
        writer.save(VellumSaveFlags::Encryption | VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing |
                    VellumSaveFlags::CreateIfMissing);
    }
    Io::Vellum store(path, "pw");
    store.open(VellumOpenFlags::ReadOnly);
    store.load();
    EXPECT_EQ(store.extendedHeader(), "clear");
    const auto loaded = VellumSaveFlags::Encryption | VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing;
    EXPECT_EQ(store.saveFlags(), loaded);
    // The extended header alone would need only version 4; password hashing raises it to 6.
    EXPECT_EQ(store.version(), 6u);

    store.clear();
    // Only the version and the features outlive clear(). Path, password, tree, header, open flags
    // and stream go back to those of a new store.
    EXPECT_EQ(store.saveFlags(), loaded);
    EXPECT_EQ(store.version(), 6u);
    EXPECT_EQ(store.path(), "");
    EXPECT_EQ(store.password(), "");
    EXPECT_FALSE(store.hasRootEntry());
    EXPECT_EQ(store.extendedHeader(), "");
    EXPECT_EQ(store.openFlags(), VellumOpenFlags::None);
    EXPECT_FALSE(store.fileStream().is_open());
}

struct WipeCase
{
    const char *name;
    // Leaves the password's old bytes in the store's string and clears the store.
    std::function<void(Io::Vellum &)> useAndClear;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// output would be a dump of the object's bytes.
void PrintTo(const WipeCase &example, std::ostream *out)
{
    *out << example.name;
}

class ClearWipesPassword : public testing::TestWithParam<WipeCase>
{};

TEST_P(ClearWipesPassword, NoByteOfAnEarlierPasswordStays)
{
    Io::Vellum store;
    // The buffer is inspected afterwards through the reference password() returns, so the store
    // must stay alive and must not be assigned to in between.
    GetParam().useAndClear(store);
    // The string's whole buffer, beyond its (now empty) contents.
    const std::string_view buffer(store.password().data(), store.password().capacity());
    EXPECT_EQ(buffer.find_first_not_of('\0'), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Vellum, ClearWipesPassword,
    testing::Values(WipeCase{"AfterAShorterOneWasAssigned",
                             [](Io::Vellum &store) {
                                 store.password() = "a passphrase far longer than the next";
                                 // A shorter assignment usually reuses the buffer: "x" and its
                                 // terminator cover two bytes and the rest of the long passphrase
                                 // stays behind them. Wiping only size() bytes would miss it.
                                 store.password() = "x";
                                 store.clear();
                             }},
                    WipeCase{"AfterItWasMovedAway",
                             [](Io::Vellum &store) {
                                 // A text this short usually lies inside the string object. Moving
                                 // it copies the characters and resets the length, so the source
                                 // can still hold the bytes although it looks empty.
                                 store.password() = "short";
                                 const Io::Vellum moved(std::move(store));
                                 store.clear(); // NOLINT(bugprone-use-after-move): the source is cleared again
                             }}),
    Testing::caseName);

TEST(Vellum, CloseKeepsTheTreeAndThePath)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("s"), "pw");
    store.createRootEntry();
    // No Encryption flag, so the password is set but not used for this file; it still has to
    // survive close().
    store.save(VellumSaveFlags::CreateIfMissing);
    store.close();
    EXPECT_FALSE(store.fileStream().is_open());
    EXPECT_TRUE(store.hasRootEntry());
    EXPECT_EQ(store.path(), directory.file("s"));
    EXPECT_EQ(store.password(), "pw");
}

TEST(Vellum, CopyTakesADeepTreeAndNoFile)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("s"), "pw");
    store.createRootEntry();
    StoreFixtures::fillSampleTree(*store.rootEntry());
    store.save(VellumSaveFlags::CreateIfMissing);

    const Io::Vellum copy(store);
    EXPECT_EQ(copy.path(), store.path());
    EXPECT_EQ(copy.password(), "pw");
    // The store's own stream is open after the save, but the copy starts closed and would have to
    // open the path itself.
    EXPECT_FALSE(copy.fileStream().is_open());
    ASSERT_TRUE(copy.hasRootEntry());
    // A different root object means the tree was cloned, so changes to one store do not show in
    // the other.
    EXPECT_NE(copy.rootEntry(), store.rootEntry());
    EXPECT_EQ(copy.rootEntry()->children().size(), store.rootEntry()->children().size());
}

TEST(Vellum, MoveTakesTreeAndOpenFile)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("s"), "pw");
    store.createRootEntry();
    store.save(VellumSaveFlags::CreateIfMissing);
    const auto *root = store.rootEntry();

    Io::Vellum moved(std::move(store));
    // The same address as before: the tree is handed over, not cloned, and pointers to its entries
    // stay valid across the move.
    EXPECT_EQ(moved.rootEntry(), root);
    EXPECT_TRUE(moved.fileStream().is_open());
    EXPECT_FALSE(store.hasRootEntry()); // NOLINT(bugprone-use-after-move): a moved-from store is left empty
    EXPECT_FALSE(store.fileStream().is_open());
    moved.load(); // reads through its own stream
    EXPECT_EQ(moved.rootEntry()->label(), "accounts");
}

// Only regular files are stores: a device node or FIFO named as the store is refused by every
// operation, at once, and stays what it was. The nodes are the test's own, in its own directory.
struct SpecialStoreCase
{
    const char *name;
    bool device; // a node for the null device (needs root), else a FIFO
    // The operation on a store object whose path names the special file.
    void (*operation)(Io::Vellum &store);
};

void PrintTo(const SpecialStoreCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class SpecialFileStore : public testing::TestWithParam<SpecialStoreCase>
{};

// The refusal must come before the node is opened for good: opening a FIFO can block until another
// process opens the other end, and then this test would hang instead of failing.
TEST_P(SpecialFileStore, IsRefusedAndStaysAsItWas)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("special");
    const mode_t type = GetParam().device ? S_IFCHR : S_IFIFO;
    const int made =
        GetParam().device ? ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) : ::mkfifo(path.c_str(), 0666);
    // Making a device node takes privileges, so an ordinary run skips those cases. The errno value
    // is read before any other call can change it.
    if (made != 0) {
        GTEST_SKIP() << "can not make the node here: " << std::strerror(errno);
    }
    Io::Vellum store(path, "pw");
    // Without a root, save() would fail for that reason and never show how it treats the special
    // file.
    store.createRootEntry();
    EXPECT_EQ(streamFailureText([&] { GetParam().operation(store); }), "_wopen failed: Not a regular file");
    EXPECT_FALSE(store.fileStream().is_open());
    struct stat status = {};
    // lstat does not follow links, so a node replaced by a symbolic link would be noticed as well.
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, type);
    // The node keeps the mode it was made with, for example 0644 under a mask of 022. The
    // owner-only mode that create() gives new files must not be applied to it.
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~currentUmask());
    // One entry means the node is still there and no temporary file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, SpecialFileStore,
    testing::Values(
        SpecialStoreCase{"CreateOnFifo", false, [](Io::Vellum &store) { store.create(); }},
        SpecialStoreCase{"OpenOnFifo", false, [](Io::Vellum &store) { store.open(); }},
        SpecialStoreCase{"OpenReadOnlyOnFifo", false, [](Io::Vellum &store) { store.open(VellumOpenFlags::ReadOnly); }},
        SpecialStoreCase{"SaveOnFifo", false, [](Io::Vellum &store) { store.save(VellumSaveFlags::Compression); }},
        SpecialStoreCase{"CreateOnDevice", true, [](Io::Vellum &store) { store.create(); }},
        SpecialStoreCase{"OpenReadOnlyOnDevice", true,
                         [](Io::Vellum &store) { store.open(VellumOpenFlags::ReadOnly); }},
        SpecialStoreCase{
            "SaveOnDevice", true,
            [](Io::Vellum &store) { store.save(VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing); }}),
    [](const testing::TestParamInfo<SpecialStoreCase> &info) { return info.param.name; });

TEST(Vellum, APathHoldingANulByteIsRefusedByCreateAndSave)
{
    Testing::TemporaryDirectory directory;
    // A C function given this path would stop at the zero byte and work on "a" instead. The empty
    // directory at the end shows that neither call made a file under the shortened name.
    Io::Vellum store(directory.file("a") + std::string(1, '\0') + "b", "");
    EXPECT_EQ(streamFailureText([&] { store.create(); }), "_wopen failed: Invalid argument");
    // Needed so that save() gets as far as the path and does not fail for lack of a root.
    store.createRootEntry();
    EXPECT_EQ(streamFailureText([&] { store.save(VellumSaveFlags::Compression | VellumSaveFlags::CreateIfMissing); }),
              "_wopen failed: Invalid argument");
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(Vellum, SetPasswordWipesTheOldValueBehindTheNewOne)
{
    Io::Vellum store;
    store.setPassword("a passphrase far longer than the next");
    // Unlike an assignment through password(), which leaves the tail for clear() to wipe,
    // setPassword() has to wipe the old value by itself.
    store.setPassword("x");
    EXPECT_EQ(store.password(), "x");
    // Past the new value the buffer holds nothing of the old one.
    const std::string_view buffer(store.password().data(), store.password().capacity());
    EXPECT_EQ(buffer.substr(1).find_first_not_of('\0'), std::string_view::npos);
    store.setPassword({});
    EXPECT_EQ(store.password(), "");
}

// A growing vector of stores moves them instead of copying trees and closing files.
static_assert(std::is_nothrow_move_constructible_v<Io::Vellum>);

TEST(Vellum, AMovedStoreStillThrowsOnStreamFailures)
{
    Testing::TemporaryDirectory directory;
    std::vector<Io::Vellum> stores;
    stores.emplace_back(directory.file("s"), "pw");
    stores.front().createRootEntry();
    stores.front().save(VellumSaveFlags::CreateIfMissing);
    // Growing the vector moves the first store to new memory. Its open file has to come along, and
    // so does the exception mask: a default-constructed stream has none, so later failures would
    // otherwise pass unnoticed.
    stores.emplace_back();
    stores.emplace_back();
    ASSERT_TRUE(stores.front().fileStream().is_open());
    EXPECT_EQ(stores.front().fileStream().exceptions(), std::ios_base::failbit | std::ios_base::badbit);
    // setPath() closes the moved stream, and opening the missing file then shows that the mask
    // still works and is not just reported.
    stores.front().setPath(directory.file("missing"));
    EXPECT_THROW(stores.front().open(), std::ios_base::failure);
}

} // namespace
