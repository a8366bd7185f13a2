// Saving replaces the store atomically: whatever fails, the previous file stays as it was and no
// temporary file is left behind.

#include "storefile/tests/storefixtures.h"

#include "storefile/vellum.h"
#include "support/platform/platform.h"
#include "testing/childprocess.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Io::VellumSaveFlags;
namespace fs = std::filesystem;

std::vector<std::string> directoryEntries(const fs::path &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A store of its own path with one account, saved; gives the bytes on disk.
std::string saveSmallStore(const std::string &path)
{
    Io::Vellum store(path, "pw");
    store.createRootEntry();
    new Io::AccountEntry("old", store.rootEntry());
    store.save(VellumSaveFlags::Encryption | VellumSaveFlags::CreateIfMissing);
    return Testing::readFile(path);
}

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
    ASSERT_LT(before.size(), 4096u);

    const int result = Testing::runWithFileSizeLimit(4096, [&](std::string &) {
                           Io::Vellum store(path, "pw");
                           store.load();
                           addBulk(*store.rootEntry(), 200);
                           try {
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
    store.encryptedExtendedHeader() = std::string(70000, 'x');
    EXPECT_THROW(store.save(VellumSaveFlags::Encryption), std::runtime_error);
    EXPECT_EQ(Testing::readFile(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
}

TEST(VellumSave, ANewFileIsOwnerOnlyAndAnExistingOneKeepsItsMode)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    saveSmallStore(path);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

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
    fs::create_symlink("target.cskpr", link);

    Io::Vellum store(link, "pw");
    store.load();
    new Io::AccountEntry("new", store.rootEntry());
    store.save(VellumSaveFlags::Encryption);

    EXPECT_TRUE(fs::is_symlink(link));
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
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The directory stays writable: replacing the file would be possible, saving must refuse anyway.
    fs::permissions(directory.path(), fs::perms::all);
    // Root may write any file; the save runs as nobody then.
    const int result = Testing::runAsNobody([&](std::string &) {
                           try {
                               Io::Vellum store(path, "pw");
                               store.open(Io::VellumOpenFlags::ReadOnly);
                               store.load();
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
    EXPECT_TRUE(directoryEntries(directory.path()).empty());
}

TEST(VellumSave, WithoutPathNothingIsCreated)
{
    Testing::TemporaryDirectory directory;
    const auto workingDirectory = fs::current_path();
    fs::current_path(directory.path());
    Io::Vellum store;
    store.createRootEntry();
    EXPECT_THROW(store.save(VellumSaveFlags::CreateIfMissing), std::ios_base::failure);
    fs::current_path(workingDirectory);
    EXPECT_TRUE(directoryEntries(directory.path()).empty());
}

} // namespace
