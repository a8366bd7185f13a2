// The byte copy of a store made before saving.

#include "storefile/vellum.h"
#include "testing/casename.h"
#include "testing/childprocess.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a repeatable pattern: byte i is i * 7 % 251, so index 35 gives 245 and index 36 gives 1.
// As 251 is prime, 251 different values pass before the pattern repeats, and a lost or misplaced
// power-of-two block shows up in the comparison.
std::string bytesOf(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i != count; ++i) {
        bytes += static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

TEST(VellumBackup, CopiesTheStoreOverALongerOlderBackup)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, bytesOf(300));
    // The older backup is 700 bytes longer than the store, so a copy that did not truncate would
    // leave a tail of 'o'.
    Testing::writeFile(path + ".backup", std::string(1000, 'o'));
    Io::Vellum store(path, "");
    store.open();
    store.createBackup();
    EXPECT_EQ(Testing::readFile(path + ".backup"), bytesOf(300));
}

TEST(VellumBackup, OpensAClosedStoreAndCreatesTheBackupOwnerOnly)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, bytesOf(200000));
    Io::Vellum store(path, "");
    store.createBackup();
    EXPECT_TRUE(store.fileStream().is_open());
    EXPECT_EQ(Testing::readFile(path + ".backup"), bytesOf(200000));
    // The mask keeps the nine read, write and execute bits; the result must be 0600, with nothing
    // for group or others.
    EXPECT_EQ(fs::status(path + ".backup").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

struct EmptyStoreCase
{
    const char *name;
    bool closedBeforeTheBackup; // as a failed save leaves it
};

void PrintTo(const EmptyStoreCase &example, std::ostream *out)
{
    *out << example.name;
}

class EmptyStore : public testing::TestWithParam<EmptyStoreCase>
{};

// Runs both halves with an empty store, first without and then with an older backup, so an empty
// copy can neither appear nor replace good bytes.
TEST_P(EmptyStore, GivesNoBackupAndKeepsAnOlderOne)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Io::Vellum store(path, "");
    store.create();
    if (GetParam().closedBeforeTheBackup) {
        store.close();
    }
    store.createBackup();
    EXPECT_FALSE(fs::exists(path + ".backup"));

    Testing::writeFile(path + ".backup", "older");
    // createBackup opens a closed store, so the closed case has to be set up again before the
    // second call.
    if (GetParam().closedBeforeTheBackup) {
        store.close();
    }
    store.createBackup();
    EXPECT_EQ(Testing::readFile(path + ".backup"), "older");
}

INSTANTIATE_TEST_SUITE_P(VellumBackup, EmptyStore,
                         testing::Values(EmptyStoreCase{"Open", false}, EmptyStoreCase{"Closed", true}),
                         Testing::caseName);

// create leaves the bytes of an existing file in place until something is written, so a backup
// made after it still holds the old contents.
TEST(VellumBackup, ACreatedStoreBacksUpTheBytesItWillReplace)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, "the store that create did not empty");
    Io::Vellum store(path, "");
    store.create();
    store.createBackup();
    EXPECT_EQ(Testing::readFile(path + ".backup"), "the store that create did not empty");
}

TEST(VellumBackup, ABackupThatCanNotBeOpenedIsAStreamFailure)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, "bytes");
    // A directory at the backup's path can not be opened as a file for writing, whatever rights
    // the user has.
    fs::create_directory(path + ".backup");
    Io::Vellum store(path, "");
    EXPECT_THROW(store.createBackup(), std::ios_base::failure);
}

TEST(VellumBackup, AFullDiskIsReported)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, bytesOf(100000));
    // The store is written before the limit applies, so only the copy, 100000 bytes against 4096,
    // can run into it.
    const int result = Testing::runWithFileSizeLimit(4096, [&](std::string &) {
                           Io::Vellum store(path, "");
                           try {
                               store.createBackup();
                           } catch (const std::ios_base::failure &) {
                               return 0;
                           }
                           return 1;
                       }).exitCode;
    EXPECT_EQ(result, 0) << "1: the failure was hidden";
}

} // namespace
