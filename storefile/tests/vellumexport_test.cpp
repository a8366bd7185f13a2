// The plain-text export of a store's tree.

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "testing/childprocess.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each line is indented by four spaces per level. Fields stand one level below their account,
// without the dash: those of Provider at level 2 get 12 spaces, that of Top at level 1 gets 8.
TEST(VellumExport, IndentsLevelsAndPadsFieldNamesToFifteenBytes)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    auto *mail = new Io::NodeEntry("Mail", store.rootEntry());
    auto *provider = new Io::AccountEntry("Provider", mail);
    provider->fields().emplace_back(provider, "user", "bob");
    // Fifteen bytes fill the column exactly, so the value follows with nothing between them. The
    // longer name after it is neither cut nor separated from its value.
    provider->fields().emplace_back(provider, "fifteen bytes!!", "direct");
    provider->fields().emplace_back(provider, "a name of sixteen", "longer");
    provider->fields().emplace_back(provider, "pin", "1234");
    // A password field comes out readable like every other field, since the type leaves no trace
    // in the export.
    provider->fields().back().setType(Io::FieldType::Password);
    // An empty name is still padded and its line still written: 12 spaces of indent plus 15 of
    // padding.
    provider->fields().emplace_back(provider, "", "");
    auto *top = new Io::AccountEntry("Top", store.rootEntry());
    top->fields().emplace_back(top, "url", "x");

    const auto path = directory.file("export.txt");
    store.exportToTextfile(path);
    EXPECT_EQ(Testing::readFile(path), " - accounts\n"
                                       "     - Mail\n"
                                       "         - Provider\n"
                                       "            user           bob\n"
                                       "            fifteen bytes!!direct\n"
                                       "            a name of sixteenlonger\n"
                                       "            pin            1234\n"
                                       "                           \n"
                                       "     - Top\n"
                                       "        url            x\n");
}

TEST(VellumExport, EmptiesALongerExistingFileAndIsOwnerOnly)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("export.txt");
    // Far longer than the 12 bytes of export that replace it, so an export that wrote over the
    // start without truncating would leave a tail of z.
    Testing::writeFile(path, std::string(5000, 'z'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    Io::Vellum store;
    store.createRootEntry();
    store.exportToTextfile(path);
    EXPECT_EQ(Testing::readFile(path), " - accounts\n");

    const auto fresh = directory.file("fresh.txt");
    store.exportToTextfile(fresh);
    // Compared for equality over all permission bits, because a file created with default modes
    // would usually be readable by group and others too.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(VellumExport, WithoutRootNothingIsWritten)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("export.txt");
    const Io::Vellum store;
    try {
        store.exportToTextfile(path);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Root entry has not been created.");
    }
    // The missing root has to be noticed before the target is opened, or an empty file would be
    // left behind.
    EXPECT_FALSE(fs::exists(path));
}

TEST(VellumExport, AnUnopenableTargetIsAStreamFailure)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    EXPECT_THROW(store.exportToTextfile(directory.file("missing/export.txt")), std::ios_base::failure);
}

TEST(VellumExport, AFullDiskIsReported)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("export.txt");
    const int result = Testing::runWithFileSizeLimit(1024, [&](std::string &) {
                           Io::Vellum store;
                           store.createRootEntry();
                           for (int i = 0; i != 100; ++i) {
                               new Io::AccountEntry("account " + std::to_string(i), store.rootEntry());
                           }
                           try {
                               store.exportToTextfile(path);
                           } catch (const std::ios_base::failure &) {
                               return 0;
                           }
                           return 1;
                       }).exitCode;
    EXPECT_EQ(result, 0) << "1: the failure was hidden";
}

TEST(VellumExport, ADeepTreeDoesNotExhaustTheStack)
{
    Testing::TemporaryDirectory directory;
    Io::Vellum store;
    store.createRootEntry();
    Io::NodeEntry *node = store.rootEntry();
    for (int i = 0; i != 1000; ++i) {
        node = new Io::NodeEntry("n", node);
    }
    const auto path = directory.file("deep.txt");
    store.exportToTextfile(path);
    // The root line has 12 bytes. A node at level d takes 4 * d bytes of indent and 5 for its
    // dash, label and line end, and the levels 1 to 1000 add up to 500,500: 2,007,012 bytes in
    // total.
    EXPECT_EQ(Testing::readFile(path).size(), 12u + 1000u * 5u + 4u * (1000u * 1001u / 2u));
}

} // namespace
