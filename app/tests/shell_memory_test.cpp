// Out of memory the shell reports a failed open or save as such, leaves the store as it was and goes
// on with the next command. The allocator of casketkeeper (mimalloc) aborts the whole process by
// default, from whichever thread asked: these run the real executable under an address-space limit.

#include "app/tests/shellsession.h"
#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "testing/childprocess.h"
#include "testing/generatedtree.h"
#include "testing/runningprocess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

// Room above what the shell holds once the limit is set: enough for its next commands and a fresh
// segment of its allocator, far less than a large store's tree or a save's image.
constexpr std::uint64_t headroom = 64u << 20;

class ShellMemory : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Testing::addressSpaceCanBeLimited) {
            GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory: no address-space limit leaves "
                            "it room to start";
        }
    }

    std::string file(const std::string &name) const { return directory.file(name); }
    Testing::RunningProcess startShell(const std::vector<std::string> &words) const
    {
        std::vector<std::string> args{"interactive-cli"};
        args.insert(args.end(), words.begin(), words.end());
        return Testing::RunningProcess(CASKET_EXECUTABLE, args, {{"ENABLE_ESCAPE_CODES", "0"}},
                                       directory.path().string());
    }
    std::ptrdiff_t filesInDirectory() const
    {
        return std::distance(std::filesystem::directory_iterator(directory.path()),
                             std::filesystem::directory_iterator());
    }

    Testing::TemporaryDirectory directory;
};

// A million accounts of two fields each: a few megabytes of payload, hundreds of megabytes of tree.
TEST_F(ShellMemory, OpenWithoutEnoughMemoryIsReportedAndTheShellGoesOn)
{
    ShellTesting::writeStore(file("big.cskpr"), "",
                             [](Io::NodeEntry &root) { Testing::fillGeneratedTree(root, 1'000'000, 2'000'000); });
    ShellTesting::writeStore(file("small.cskpr"), "", ShellTesting::fillSampleTree);
    const auto before = Testing::readFile(file("big.cskpr"));

    auto shell = startShell({});
    shell.write("pwd\n");
    ASSERT_TRUE(shell.waitForOutput("no file open\n"));
    ASSERT_TRUE(shell.limitAddressSpaceToPresentAnd(headroom));
    shell.write("open big.cskpr\nn\nopen small.cskpr\ncd Mail\npwd\nq\n");
    const auto result = shell.finish();

    EXPECT_EQ(result.out, "no file open\n"
                          "not enough memory to open file \"big.cskpr\"\n"
                          "Retry opening? [Y/n] file \"small.cskpr\" opened\n"
                          "changed to \"Mail\"\n"
                          "accounts: /Mail\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Testing::readFile(file("big.cskpr")) == before) << "the store on disk changed";
}

// One account with a long value: the tree fits, the payload and its compressed copy on top do not.
TEST_F(ShellMemory, SaveWithoutEnoughMemoryIsReportedAndKeepsTheChanges)
{
    ShellTesting::writeStore(file("store.cskpr"), "", [](Io::NodeEntry &root) {
        auto *account = new Io::AccountEntry("long", &root);
        account->fields().emplace_back(account, "notes", std::string(96u << 20, 'x'));
    });
    const auto before = Testing::readFile(file("store.cskpr"));

    auto shell = startShell({"store.cskpr"});
    shell.write("mkaccount extra\n");
    ASSERT_TRUE(shell.waitForOutput("account entry \"extra\" created\n"));
    ASSERT_TRUE(shell.limitAddressSpaceToPresentAnd(headroom));
    shell.write("w\nq\ncd extra\npwd\nq!\n");
    const auto result = shell.finish();

    EXPECT_EQ(result.out, "file \"store.cskpr\" opened\n"
                          "account entry \"extra\" created\n"
                          "not enough memory to save file \"store.cskpr\"\n"
                          "file has not been saved; the changes are kept\n"
                          "file modified; use q! or wq\n"
                          "changed to \"extra\"\n"
                          "accounts: /extra\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(Testing::readFile(file("store.cskpr")) == before) << "the store on disk changed";
    EXPECT_EQ(filesInDirectory(), 1) << "a temporary file was left behind";
}

} // namespace
