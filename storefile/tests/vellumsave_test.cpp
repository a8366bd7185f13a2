// Saving replaces the store atomically where it can: whatever fails, the previous file stays as it
// was, no temporary file is left behind, and the file keeps its mode, owner and group.

#include "storefile/tests/storefixtures.h"

#include "storefile/format/recordlayout.h"
#include "storefile/vellum.h"
#include "support/platform/platform.h"
#include "testing/casename.h"
#include "testing/childprocess.h"
#include "testing/generatedtree.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Io::VellumSaveFlags;
namespace fs = std::filesystem;

// Runs Io::Vellum saves against real files in temporary directories and judges them from outside,
// by the bytes, mode, ownership and directory listing they leave. saveSmallStore lays down a store
// with one account; a second store object then loads it, and its save meets some obstacle or has
// some property of the file to keep. Cases that need a file size limit or another user run in a
// child process and report through its exit code, so the test runner itself keeps its limits and
// identity. Two parameterised suites repeat one scenario over long file names and over
// combinations of owner and saver.
std::vector<std::string> directoryEntries(const fs::path &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no specified order; sorting lets the tests compare
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// A store of its own path with one account, saved; gives the bytes on disk.
std::string saveSmallStore(const std::string &path)
{
    Io::Vellum store(path, "pw");
    store.createRootEntry();
    // The constructor hangs the entry under the parent it is given, so the pointer need not be
    // kept; the child counts in the tests below include this account.
    new Io::AccountEntry("old", store.rootEntry());
    store.save(VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing);
    return Testing::readFile(path);
}

// Account i gets one field of 100 equal letters, running from a to z and starting over: account 27
// holds 100 times 'b'.
void addBulk(Io::NodeEntry &root, int accounts)
{
    for (int i = 0; i != accounts; ++i) {
        auto *account = new Io::AccountEntry("account " + std::to_string(i), &root);
        account->fields().emplace_back(account, "notes", std::string(100, static_cast<char>('a' + i % 26)));
    }
}

TEST(VellumSave, AFullDiskLeavesThePreviousFileAndNoTemporaryFile)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    const auto before = saveSmallStore(path);
    // The old store has to fit under the limit, so that it is the added accounts that push the new
    // file over it.
    ASSERT_LT(before.size(), 4096u);

    const int result = Testing::runWithFileSizeLimit(4096, [&](std::string &) {
                           Io::Vellum store(path, "pw");
                           store.load();
                           // The values alone come to 200 * 100 = 20000 bytes, almost five times
                           // the limit, and the save below does not ask for Compression, which
                           // would shrink such repetitive text.
                           addBulk(*store.rootEntry(), 200);
                           try {
                               // Only a stream failure leads to exit code 0, and only if the tree
                               // still has its 201 children: the loaded account and the 200 added
                               // ones. A tree of another size gives 3.
                               store.save(VellumSaveFlags::Encryption);
                           } catch (const std::ios_base::failure &) {
                               // The tree is still there to be saved elsewhere.
                               return store.rootEntry()->children().size() == 201 ? 0 : 3;
                           }
                           return 1;
                       }).exitCode;

    EXPECT_EQ(result, 0) << "1: the save succeeded, 98: another exception";
    EXPECT_EQ(Testing::readFile(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
}

TEST(VellumSave, AFailureWhileComposingTheFileTouchesNothing)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    const auto before = saveSmallStore(path);
    Io::Vellum store(path, "pw");
    store.load();
    // Set after the load, so that the oversized header first matters when the save puts the file
    // together.
    store.encryptedExtendedHeader() = std::string(70000, 'x');
    EXPECT_THROW(store.save(VellumSaveFlags::Encryption), std::runtime_error);
    EXPECT_EQ(Testing::readFile(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
}

// The loader takes at most 4,000,000 entries (root included) and 16,000,000 fields. A save one beyond
// fails before the disk is touched, with the loader's text, and keeps the tree; at the limit it saves,
// and the file loads again.
struct LoaderLimitCase
{
    const char *name;
    std::uint64_t entries;
    std::uint64_t fields;
    // Takes the tree at the limit one entry or field beyond it, and back.
    void (*exceed)(Io::NodeEntry &root);
    void (*retreat)(Io::NodeEntry &root);
    const char *message;
};

void PrintTo(const LoaderLimitCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

Io::AccountEntry &firstAccount(Io::NodeEntry &root)
{
    return *Io::asAccount(Io::asNode(root.children().front())->children().front());
}

const LoaderLimitCase loaderLimitCases[] = {
    {"OneEntryTooMany", Io::RecordLayout::maximumEntries, 0,
     [](Io::NodeEntry &root) { new Io::AccountEntry("extra", &root); },
     [](Io::NodeEntry &root) {
         const auto last = static_cast<int>(root.children().size()) - 1;
         root.deleteChildren(last, last + 1);
     },
     "Entry count exceeds limit."},
    {"OneFieldTooMany", 16'017, Io::RecordLayout::maximumFields,
     [](Io::NodeEntry &root) { firstAccount(root).fields().emplace_back(&firstAccount(root), "extra"); },
     [](Io::NodeEntry &root) { firstAccount(root).fields().pop_back(); }, "Field count exceeds limit."},
};

// Entries (root included) and fields.
std::pair<std::uint64_t, std::uint64_t> countsOf(const Io::NodeEntry &root)
{
    Io::EntryStatistics statistics;
    root.collectStatistics(statistics);
    return {statistics.nodeCount + statistics.accountCount, statistics.fieldCount};
}

class VellumSaveLoaderLimit : public testing::TestWithParam<LoaderLimitCase>
{};

TEST_P(VellumSaveLoaderLimit, BeyondFailsBeforeTheDiskAndAtTheLimitLoadsAgain)
{
    const auto &testCase = GetParam();
    const std::pair atTheLimit{testCase.entries, testCase.fields};
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    const auto before = saveSmallStore(path);

    // The tree is built and saved in a child: what it freed would stay with this process (with the
    // sanitizers, in their quarantine), and the tree read back below is as large again.
    const auto saved = Testing::runInChild([&](std::string &message) {
        constexpr auto flags =
            VellumSaveFlags::Encryption | VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing;
        Io::Vellum store(path, "pw");
        store.createRootEntry();
        Testing::fillGeneratedTree(*store.rootEntry(), testCase.entries, testCase.fields);
        if (countsOf(*store.rootEntry()) != atTheLimit) {
            message = "the generated tree is not at the limit";
            return 1;
        }
        testCase.exceed(*store.rootEntry());
        try {
            store.save(flags);
            message = "saved a store the loader refuses";
            return 2;
        } catch (const std::runtime_error &error) {
            message = error.what();
        }
        // A comparison that prints no megabytes when it fails.
        if (Testing::readFile(path) != before ||
            directoryEntries(directory.path()) != std::vector<std::string>{"store.cskpr"}) {
            message += " | the store on disk changed";
            return 3;
        }
        const auto [entries, fields] = countsOf(*store.rootEntry());
        if (entries + fields != testCase.entries + testCase.fields + 1) {
            message += " | the tree was not kept";
            return 4;
        }
        testCase.retreat(*store.rootEntry());
        store.save(flags);
        return 0;
    });
    ASSERT_EQ(saved.exitCode, 0) << saved.message;
    EXPECT_EQ(saved.message, testCase.message);

    Io::Vellum loaded(path, "pw");
    ASSERT_NO_THROW(loaded.load());
    EXPECT_EQ(countsOf(*loaded.rootEntry()), atTheLimit);
}

INSTANTIATE_TEST_SUITE_P(Limits, VellumSaveLoaderLimit, testing::ValuesIn(loaderLimitCases), Testing::caseName);

TEST(VellumSave, ANewFileIsOwnerOnlyAndAnExistingOneKeepsItsMode)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    saveSmallStore(path);
    // The mask leaves just the read, write and execute bits of owner, group and others; a new
    // store has to come out as 0600.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // 0640 differs from the mode of a new file, so a replacement that merely got the default 0600
    // would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Io::Vellum store(path, "pw");
    store.load();
    store.save(VellumSaveFlags::Encryption);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(VellumSave, ASymlinkStaysAndItsTargetIsReplaced)
{
    Testing::TemporaryDirectory directory;
    const auto target = directory.file("target.cskpr");
    const auto link = directory.file("link.cskpr");
    saveSmallStore(target);
    // The link's target is relative and is resolved from the directory of the link, not from the
    // working directory.
    fs::create_symlink("target.cskpr", link);

    Io::Vellum store(link, "pw");
    store.load();
    new Io::AccountEntry("new", store.rootEntry());
    store.save(VellumSaveFlags::Encryption);

    EXPECT_TRUE(fs::is_symlink(link));
    // Reads through the target's own path: the old and the new account together show that the save
    // went there and not into a file of its own beside it.
    Io::Vellum loaded(target, "pw");
    loaded.load();
    EXPECT_EQ(loaded.rootEntry()->children().size(), 2u);
    EXPECT_EQ(directoryEntries(directory.path()), (std::vector<std::string>{"link.cskpr", "target.cskpr"}));
}

TEST(VellumSave, AnUnwritableFileIsRefusedAndKept)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    const auto before = saveSmallStore(path);
    // Mode 0444 lets the unprivileged child read the store but gives nobody the right to write it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory stays writable: replacing the file would be possible, saving must refuse anyway.
    fs::permissions(directory.path(), fs::perms::all);
    // Root may write any file; the save runs as nobody then.
    const int result = Testing::runAsNobody([&](std::string &) {
                           try {
                               Io::Vellum store(path, "pw");
                               // Opening read-only asks for no more than the mode grants.
                               store.open(Io::VellumOpenFlags::ReadOnly);
                               store.load();
                               // CreateIfMissing is passed although the file exists: being allowed
                               // to create a file must not become a way round its missing write
                               // permission.
                               store.save(VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing);
                           } catch (const std::ios_base::failure &) {
                               return 0;
                           }
                           return 1;
                       }).exitCode;
    EXPECT_EQ(result, 0) << "1: the read-only file was replaced";
    EXPECT_EQ(Testing::readFile(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
}

TEST(VellumSave, AMissingDirectoryIsAStreamFailure)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store(directory.file("no/such/dir/store.cskpr"), "");
    store.createRootEntry();
    EXPECT_THROW(store.save(VellumSaveFlags::CreateIfMissing), std::ios_base::failure);
    // CreateIfMissing covers the file, not its parents: not even the first missing directory may
    // appear.
    EXPECT_TRUE(directoryEntries(directory.path()).empty());
}

TEST(VellumSave, WithoutPathNothingIsCreated)
{
    Testing::TemporaryDirectory directory;
    // A stray file made from an empty path would land in the working directory, so the test moves
    // that into the empty temporary directory, where the listing shows it. The setting belongs to
    // the whole process and is put back for the tests that follow.
    const auto workingDirectory = fs::current_path();
    fs::current_path(directory.path());
    Io::Vellum store;
    store.createRootEntry();
    EXPECT_THROW(store.save(VellumSaveFlags::CreateIfMissing), std::ios_base::failure);
    fs::current_path(workingDirectory);
    EXPECT_TRUE(directoryEntries(directory.path()).empty());
}

// A name as long as the file system allows still saves: the temporary file's name is cut to fit.
struct LongNameCase
{
    const char *name;
    std::string fileName;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; failures then show the short case name instead of the raw bytes.
void PrintTo(const LongNameCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// n copies of a three-byte character (U+5BC6, "secret").
std::string cjk(int count)
{
    std::string text;
    for (int i = 0; i != count; ++i) {
        text += "\xE5\xAF\x86";
    }
    return text;
}

class VellumSaveLongName : public testing::TestWithParam<LongNameCase>
{};

TEST_P(VellumSaveLongName, CreatesSavesAndOpensAgain)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file(GetParam().fileName);
    {
        Io::Vellum store(path, "pw");
        // After create() the saves need no CreateIfMissing. The first one fills the new file, the
        // second replaces a file that already has content; the inner scope ends the store before
        // it is loaded again.
        store.create();
        store.createRootEntry();
        new Io::AccountEntry("first", store.rootEntry());
        store.save(VellumSaveFlags::Encryption);
        new Io::AccountEntry("second", store.rootEntry());
        store.save(VellumSaveFlags::Encryption);
    }
    Io::Vellum loaded(path, "pw");
    loaded.load();
    EXPECT_EQ(loaded.rootEntry()->children().size(), 2u);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{GetParam().fileName});

    // The longest temporary name (the prefix and six random characters) fits, and ends no character
    // half-way.
    const auto prefix = fs::path(Basalt::Platform::temporaryFilePrefix(path)).filename().string();
    // Common Linux file systems limit a name to 255 bytes, not characters. With six random
    // characters and the five of ".tmp-", at most 244 bytes remain for the part taken from the
    // store's name.
    EXPECT_LE(prefix.size() + 6, 255u);
    EXPECT_NE(prefix.find(".tmp-"), std::string::npos);
    // Drops the five characters of ".tmp-"; what remains must be the beginning of the store's own
    // name.
    const auto stem = prefix.substr(0, prefix.size() - 5);
    EXPECT_EQ(GetParam().fileName.compare(0, stem.size(), stem), 0);
    // In UTF-8 the bytes that continue a character have the form 10xxxxxx, so the first byte cut
    // off must not match that. For E5 AF 86 a cut before E5 passes, one before AF or 86 fails.
    // With three-byte characters 244 bytes would end inside one, so the stem may have 81 * 3 =
    // 243.
    EXPECT_TRUE(stem.size() == GetParam().fileName.size() ||
                (static_cast<unsigned char>(GetParam().fileName[stem.size()]) & 0xC0) != 0x80)
        << "cut inside a character";
}

// The suffix has 6 bytes: 249 + 6, 85 * 3 and 83 * 3 + 6 all give 255. The name of 239 + 6 = 245
// bytes is the shortest that needs cutting, since 245 + 11 = 256.
INSTANTIATE_TEST_SUITE_P(Names, VellumSaveLongName,
                         testing::Values(LongNameCase{"Ascii255", std::string(249, 'n') + ".cskpr"},
                                         LongNameCase{"Ascii245", std::string(239, 'n') + ".cskpr"},
                                         LongNameCase{"Cjk85Characters", cjk(85)},
                                         LongNameCase{"Cjk83CharactersAndSuffix", cjk(83) + ".cskpr"}),
                         [](const testing::TestParamInfo<LongNameCase> &info) { return std::string(info.param.name); });

// Saving another user's store must not make it the saver's: its owner could no longer open it. Root
// gives the new file the old owner and group; a saver who can not (a member of the store's group, or
// its owner outside that group) writes in place, which keeps them too.
struct OwnerCase
{
    const char *name;
    unsigned owner;
    // The saver: user, group and supplementary groups; root when saverUser is 0.
    unsigned saverUser;
    unsigned saverGroup;
    std::vector<gid_t> saverGroups;
};

void PrintTo(const OwnerCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// Ids no account of the system needs to have.
constexpr unsigned otherUser = 65533;
// No case has this as the saver's primary group; it is reached through the supplementary groups or
// not at all.
constexpr gid_t storeGroup = 54321;

class VellumSaveOwner : public testing::TestWithParam<OwnerCase>
{};

TEST_P(VellumSaveOwner, KeepsOwnerGroupAndMode)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving files to other users needs root";
    }
    const auto &testCase = GetParam();
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    saveSmallStore(path);
    constexpr auto mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    // Both ids are set while the test is still root; the child may give that up before it saves.
    ASSERT_EQ(::chown(path.c_str(), testCase.owner, storeGroup), 0);
    fs::permissions(path, mode);
    // Everybody may make files in the directory: the temporary file is possible, its owner is the question.
    fs::permissions(directory.path(), fs::perms::all);

    // The first function does the save, the second takes on the saver's identity. The error text
    // comes back through message and is printed if the exit code is not 0.
    const auto saved = Testing::runInChild(
        [&](std::string &message) {
            Io::Vellum store(path, "pw");
            store.load();
            new Io::AccountEntry("new", store.rootEntry());
            try {
                store.save(VellumSaveFlags::Encryption);
            } catch (const std::exception &error) {
                message = error.what();
                return 1;
            }
            return 0;
        },
        [&] {
            // The order matters: setuid comes last, because without root the process could no
            // longer set its groups. setgroups also drops the groups inherited from root, even
            // with an empty list. A failing call makes the whole expression false.
            return testCase.saverUser == 0 ||
                   (::setgroups(testCase.saverGroups.size(), testCase.saverGroups.data()) == 0 &&
                    ::setgid(testCase.saverGroup) == 0 && ::setuid(testCase.saverUser) == 0);
        });

    ASSERT_EQ(saved.exitCode, 0) << saved.message;
    // std::filesystem tells nothing about owner and group, hence the plain stat call.
    struct stat status = {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, testCase.owner);
    EXPECT_EQ(status.st_gid, storeGroup);
    EXPECT_EQ(fs::status(path).permissions(), mode);
    Io::Vellum loaded(path, "pw");
    loaded.load();
    EXPECT_EQ(loaded.rootEntry()->children().size(), 2u);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
}

// The group member gets in only through the group bits of mode 0660 and can not give a new file to
// the old owner. The last saver owns the store but, being outside its group, can not give a new
// file that group.
INSTANTIATE_TEST_SUITE_P(
    Savers, VellumSaveOwner,
    testing::Values(OwnerCase{"RootSavesAnotherUsersStore", Testing::nobodyId, 0, 0, {}},
                    OwnerCase{
                        "GroupMemberSavesAnotherUsersStore", Testing::nobodyId, otherUser, otherUser, {storeGroup}},
                    OwnerCase{"OwnerOutsideTheStoresGroup", otherUser, otherUser, otherUser, {}}),
    [](const testing::TestParamInfo<OwnerCase> &info) { return std::string(info.param.name); });

} // namespace
