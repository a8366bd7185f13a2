// Saving must never cost the user the store: a save killed at any moment leaves the old or the new
// store, a full disk leaves the old one and says why, whatever a killed save leaves behind does not
// get in the way of the next open or save, and where no temporary file can replace the store (a
// read-only directory, a bind-mounted file) the store is written in place.

#include "storefile/tree/accountentry.h"
#include "storefile/tree/field.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "support/platform/platform.h"
#include "testing/casename.h"
#include "testing/childprocess.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Io::VellumSaveFlags;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underSanitizers = true;
#else
constexpr bool underSanitizers = false;
#endif
#else
constexpr bool underSanitizers = false;
#endif

// The flags both front ends save with when a password is set.
constexpr auto frontEndFlags =
    VellumSaveFlags::Encryption | VellumSaveFlags::Compression | VellumSaveFlags::PasswordHashing;
constexpr const char *password = "crash test";
// Large enough that a save takes a while to kill in the middle of, small enough for 200 kills in a
// few seconds (the sanitizers slow the save down).
constexpr int largeStoreAccounts = underSanitizers ? 1500 : 4000;
constexpr int killCount = 200;

// Accounts of four fields; the generation tells the old store's values from the new one's.
void fillStore(Io::NodeEntry &root, int accounts, const std::string &generation)
{
    Io::NodeEntry *category = nullptr;
    for (int i = 0; i != accounts; ++i) {
        if (i % 25 == 0) {
            category = new Io::NodeEntry("category " + std::to_string(i), &root);
        }
        auto *account = new Io::AccountEntry("account " + std::to_string(i), category);
        auto &fields = account->fields();
        fields.emplace_back(account, "user name", "user" + std::to_string(i) + "@mail.example.com");
        fields.emplace_back(account, "password", generation + " password " + std::to_string(i * 7919));
        fields.back().setType(Io::FieldType::Password);
        fields.emplace_back(account, "address", "https://login.example.com/" + std::to_string(i));
        fields.emplace_back(account, "note", generation + " note about account " + std::to_string(i));
    }
}

std::string serialized(const Io::Vellum &store)
{
    std::ostringstream out;
    store.rootEntry()->serialize(out);
    return std::move(out).str();
}

// The serialised tree of the store at path as a fresh front end would open it.
std::string loadedContents(const std::string &path)
{
    Io::Vellum store(path, password);
    store.open();
    store.load();
    return serialized(store);
}

// Temporary files of saves to path, by name.
std::set<std::string> temporaryFiles(const std::string &path)
{
    const fs::path prefix = Basalt::Platform::temporaryFilePrefix(path);
    const std::string prefixName = prefix.filename().string();
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(prefix.parent_path())) {
        const auto name = entry.path().filename().string();
        if (name.compare(0, prefixName.size(), prefixName) == 0) {
            names.insert(name);
        }
    }
    return names;
}

// Whether files in directory can be made without a name (O_TMPFILE: ext4, xfs, btrfs, tmpfs), so
// that a killed save leaves nothing behind.
bool supportsUnnamedFiles(const fs::path &directory)
{
    const int file = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0) {
        return false;
    }
    ::close(file);
    return true;
}

std::vector<std::string> directoryEntries(const fs::path &directory)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A store saved at path with the old contents, and a second object on the same path holding the new
// contents (more accounts, other values) that the killed saves write.
struct OldAndNewStore
{
    explicit OldAndNewStore(const std::string &path)
        : oldStore(path, password)
        , newStore(path, password)
    {
        oldStore.createRootEntry();
        fillStore(*oldStore.rootEntry(), largeStoreAccounts, "old");
        oldStore.save(frontEndFlags | VellumSaveFlags::CreateIfMissing);
        newStore.createRootEntry();
        fillStore(*newStore.rootEntry(), largeStoreAccounts + 100, "new");
        oldContents = serialized(oldStore);
        newContents = serialized(newStore);
    }

    Io::Vellum oldStore;
    Io::Vellum newStore;
    std::string oldContents;
    std::string newContents;
};

// A save running in a child process, the way a front end would run it.
class ChildSave
{
public:
    // Returns once the child is about to call save.
    explicit ChildSave(Io::Vellum &store)
    {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            const char go = 1;
            int code = ::write(ready[1], &go, 1) == 1 ? 0 : 2;
            try {
                store.save(frontEndFlags);
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        ::close(ready[1]);
        char go = 0;
        if (m_child > 0 && ::read(ready[0], &go, 1) != 1) {
            ::waitpid(m_child, nullptr, 0);
            m_child = -1;
        }
        ::close(ready[0]);
        m_start = std::chrono::steady_clock::now();
    }
    ChildSave(const ChildSave &) = delete;
    ChildSave &operator=(const ChildSave &) = delete;
    ~ChildSave()
    {
        if (running()) {
            ::kill(m_child, SIGKILL);
            wait();
        }
    }

    bool started() const { return m_child > 0; }
    bool running() const { return started() && !m_status; }
    std::chrono::microseconds elapsed() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - m_start);
    }
    // Whether the child has ended, without waiting for it.
    bool poll()
    {
        int status = 0;
        if (running() && ::waitpid(m_child, &status, WNOHANG) == m_child) {
            m_status = status;
        }
        return !running();
    }
    void kill()
    {
        if (running()) {
            ::kill(m_child, SIGKILL);
        }
        wait();
    }
    void wait()
    {
        int status = 0;
        if (running() && ::waitpid(m_child, &status, 0) == m_child) {
            m_status = status;
        }
    }
    // The save was done before any signal came.
    bool finished() const { return m_status && WIFEXITED(*m_status); }
    // The save threw.
    bool failed() const { return finished() && WEXITSTATUS(*m_status) != 0; }

private:
    pid_t m_child = -1;
    std::optional<int> m_status;
    std::chrono::steady_clock::time_point m_start;
};

// How long a save takes in a child, and when its temporary file appears: the kills must hit the whole
// save, and often the short stretch in which the file system changes.
struct SaveTimeline
{
    std::chrono::microseconds writingStarts{0};
    std::chrono::microseconds done{0};
};

// The median of five saves, so that one slow run does not stretch the delays.
SaveTimeline timeSaves(OldAndNewStore &stores, const std::string &path)
{
    constexpr int runs = 5;
    std::vector<std::chrono::microseconds> writingStarts;
    std::vector<std::chrono::microseconds> dones;
    for (int run = 0; run != runs; ++run) {
        ChildSave save(stores.newStore);
        if (!save.started()) {
            ADD_FAILURE() << "the saving child did not start";
            return {};
        }
        std::optional<std::chrono::microseconds> writing;
        while (!save.poll()) {
            if (!writing && !temporaryFiles(path).empty()) {
                writing = save.elapsed();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        const auto done = save.elapsed();
        EXPECT_TRUE(save.finished() && !save.failed());
        dones.push_back(done);
        writingStarts.push_back(writing.value_or(done / 2));
        stores.oldStore.save(frontEndFlags);
    }
    std::sort(dones.begin(), dones.end());
    std::sort(writingStarts.begin(), writingStarts.end());
    return {writingStarts[runs / 2], dones[runs / 2]};
}

TEST(CrashSafeSave, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewStore)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    OldAndNewStore stores(path);
    const bool unnamed = supportsUnnamedFiles(directory.path());

    const auto timeline = timeSaves(stores, path);
    // Half of the kills anywhere from before the first byte to after the rename, half while the
    // temporary file is being written, synced and renamed.
    std::mt19937 random(20261227);
    std::uniform_int_distribution<long long> anywhere(0, timeline.done.count() * 6 / 5);
    std::uniform_int_distribution<long long> whileWriting(timeline.writingStarts.count() * 9 / 10,
                                                          timeline.done.count());
    std::set<std::string> leftovers;
    int oldSeen = 0;
    int newSeen = 0;
    int finished = 0;
    for (int kill = 0; kill != killCount; ++kill) {
        const auto delay = std::chrono::microseconds(kill % 2 ? whileWriting(random) : anywhere(random));
        ChildSave save(stores.newStore);
        ASSERT_TRUE(save.started());
        std::this_thread::sleep_for(delay);
        save.kill();
        ASSERT_FALSE(save.failed()) << "kill " << kill << ": the save failed on its own";
        finished += save.finished() ? 1 : 0;

        // Every earlier leftover is still there: the child's save and this open had to pass by them.
        std::string contents;
        ASSERT_NO_THROW(contents = loadedContents(path)) << "kill " << kill << " after " << delay.count() << " us";
        const bool isOld = contents == stores.oldContents;
        const bool isNew = contents == stores.newContents;
        ASSERT_TRUE(isOld || isNew) << "kill " << kill << " after " << delay.count() << " us: mixed contents";
        oldSeen += isOld ? 1 : 0;
        newSeen += isNew ? 1 : 0;

        auto now = temporaryFiles(path);
        std::vector<std::string> added;
        std::set_difference(now.begin(), now.end(), leftovers.begin(), leftovers.end(), std::back_inserter(added));
        ASSERT_LE(added.size(), 1u) << "kill " << kill << ": more than the killed save's temporary file";
        if (save.finished()) {
            EXPECT_TRUE(added.empty()) << "kill " << kill << ": a completed save left a temporary file";
        }
        leftovers = std::move(now);

        struct stat info
        {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "kill " << kill;

        if (isNew) {
            stores.oldStore.save(frontEndFlags);
            // A save made with an unnamed file takes the place of what a killed one left.
            EXPECT_EQ(temporaryFiles(path), unnamed ? std::set<std::string>{} : leftovers)
                << "kill " << kill << ": the reset left a temporary file";
            leftovers = temporaryFiles(path);
        }
    }
    if (unnamed) {
        // Not one file per crash: at most the one a save killed between naming and renaming left.
        EXPECT_LE(leftovers.size(), 1u);
    }

    // One more save and open among all the leftovers.
    stores.newStore.save(frontEndFlags);
    EXPECT_EQ(loadedContents(path), stores.newContents);
    EXPECT_EQ(temporaryFiles(path), unnamed ? std::set<std::string>{} : leftovers);

    std::cout << "[          ] " << killCount << " kills over a save of " << timeline.done.count()
              << " us (writing from " << timeline.writingStarts.count() << " us): " << oldSeen
              << " left the old store, " << newSeen << " the new one (" << finished << " saves had finished), "
              << leftovers.size() << " temporary files left" << (unnamed ? " (unnamed temporary files)" : "") << "\n";
}

// A save that must fail, for a child process: its exit code is 0 for a stream failure carrying
// expectedError, 1 for no failure, 2 for another error code, and the failure's message comes back.
Testing::ChildBody failingSave(Io::Vellum &store, int expectedError)
{
    return [&store, expectedError](std::string &message) {
        try {
            store.save(frontEndFlags);
        } catch (const std::ios_base::failure &failure) {
            message = failure.what();
            return failure.code().value() == expectedError ? 0 : 2;
        }
        return 1;
    };
}

struct FullDiskCase
{
    const char *name;
    // Where the disk fills up: bytes the temporary file may take, as a part of the new file's size.
    double filledAt;
};

class CrashSafeSaveFullDisk : public testing::TestWithParam<FullDiskCase>
{};

TEST_P(CrashSafeSaveFullDisk, KeepsTheOldStoreAndSaysTheFileIsTooLarge)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    OldAndNewStore stores(path);
    const auto before = Testing::readFile(path);
    // The size the new store takes on disk: save it once elsewhere.
    Io::Vellum probe(directory.file("probe.cskpr"), password);
    probe.createRootEntry();
    fillStore(*probe.rootEntry(), largeStoreAccounts + 100, "new");
    probe.save(frontEndFlags | VellumSaveFlags::CreateIfMissing);
    const auto newSize = fs::file_size(probe.path());
    probe.clear();
    fs::remove(directory.file("probe.cskpr"));
    const auto limit = static_cast<std::uint64_t>(static_cast<double>(newSize) * GetParam().filledAt);

    const auto failed = Testing::runWithFileSizeLimit(limit, failingSave(stores.newStore, EFBIG));

    ASSERT_EQ(failed.exitCode, 0) << failed.message;
    EXPECT_NE(failed.message.find(std::strerror(EFBIG)), std::string::npos) << failed.message;
    EXPECT_EQ(Testing::readFile(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), std::vector<std::string>{"store.cskpr"});
    EXPECT_EQ(loadedContents(path), stores.oldContents);

    // With room again, the same object saves.
    stores.newStore.save(frontEndFlags);
    EXPECT_EQ(loadedContents(path), stores.newContents);
}

INSTANTIATE_TEST_SUITE_P(Limits, CrashSafeSaveFullDisk,
                         testing::Values(FullDiskCase{"NoRoomAtAll", 0.0}, FullDiskCase{"RoomForAFewBytes", 0.0001},
                                         FullDiskCase{"FullHalfWay", 0.5}, FullDiskCase{"OneBlockShort", 0.999}),
                         Testing::caseName);

// A directory the saver may not write to, holding a store the saver may write: the temporary file
// can not be made there, so the save writes in place.
struct ReadOnlyDirectoryCase
{
    const char *name;
    fs::perms storeMode;
    bool saves;
};

void PrintTo(const ReadOnlyDirectoryCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class CrashSafeSaveReadOnlyDirectory : public testing::TestWithParam<ReadOnlyDirectoryCase>
{};

TEST_P(CrashSafeSaveReadOnlyDirectory, WritesAWritableStoreInPlaceAndKeepsAReadOnlyOne)
{
    Testing::TemporaryDirectory directory;
    const fs::path storeDirectory = directory.path() / "stores";
    fs::create_directory(storeDirectory);
    const auto path = (storeDirectory / "store.cskpr").string();
    OldAndNewStore stores(path);
    const auto before = Testing::readFile(path);
    fs::permissions(path, GetParam().storeMode);
    fs::permissions(directory.path(), fs::perms::owner_all | fs::perms::others_exec);
    fs::permissions(storeDirectory,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    // Only the directory refuses; whether the store may be written is its mode's say.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), Testing::nobodyId, Testing::nobodyId), 0);
    }

    // Root writes into any directory; the save runs as nobody then.
    const auto saved = Testing::runAsNobody(failingSave(stores.newStore, EACCES));
    fs::permissions(storeDirectory, fs::perms::owner_all);

    EXPECT_EQ(directoryEntries(storeDirectory), std::vector<std::string>{"store.cskpr"});
    EXPECT_EQ(fs::status(path).permissions(), GetParam().storeMode);
    if (GetParam().saves) {
        ASSERT_EQ(saved.exitCode, 1) << "0: refused, other: failed: " << saved.message;
        EXPECT_EQ(loadedContents(path), stores.newContents);
    } else {
        ASSERT_EQ(saved.exitCode, 0) << saved.message;
        EXPECT_EQ(saved.message, "_wopen failed: " + std::string(std::strerror(EACCES)));
        EXPECT_EQ(Testing::readFile(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoreModes, CrashSafeSaveReadOnlyDirectory,
    testing::Values(ReadOnlyDirectoryCase{"WritableStore", fs::perms::owner_read | fs::perms::owner_write, true},
                    ReadOnlyDirectoryCase{"ReadOnlyStore", fs::perms::owner_read, false}),
    [](const testing::TestParamInfo<ReadOnlyDirectoryCase> &info) { return std::string(info.param.name); });

// Something that is no leftover of ours where a save names its complete temporary file
// (NAME.tmp-new): the save takes a name of its own instead and leaves that thing alone.
struct BlockedNameCase
{
    const char *name;
    std::function<void(const fs::path &)> make;
    fs::file_type type;
};

class CrashSafeSaveBlockedTemporaryName : public testing::TestWithParam<BlockedNameCase>
{};

TEST_P(CrashSafeSaveBlockedTemporaryName, SavesThroughAnotherName)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Io::Vellum store(path, password);
    store.createRootEntry();
    fillStore(*store.rootEntry(), 20, "old");
    store.save(frontEndFlags | VellumSaveFlags::CreateIfMissing);
    const fs::path blocked = Basalt::Platform::temporaryFilePrefix(path) + "new";
    GetParam().make(blocked);

    for (const char *generation : {"new", "newer"}) {
        store.createRootEntry();
        fillStore(*store.rootEntry(), 30, generation);
        ASSERT_NO_THROW(store.save(frontEndFlags)) << generation;
        EXPECT_EQ(loadedContents(path), serialized(store)) << generation;
        EXPECT_EQ(fs::symlink_status(blocked).type(), GetParam().type) << generation;
        EXPECT_EQ(temporaryFiles(path), std::set<std::string>{blocked.filename().string()}) << generation;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, CrashSafeSaveBlockedTemporaryName,
    testing::Values(BlockedNameCase{"Directory", [](const fs::path &at) { fs::create_directory(at); },
                                    fs::file_type::directory},
                    BlockedNameCase{"DirectoryWithAFile",
                                    [](const fs::path &at) {
                                        fs::create_directory(at);
                                        Testing::writeFile((at / "kept").string(), "kept");
                                    },
                                    fs::file_type::directory},
                    BlockedNameCase{"Fifo", [](const fs::path &at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
                                    fs::file_type::fifo},
                    BlockedNameCase{"SymlinkToADirectory",
                                    [](const fs::path &at) {
                                        fs::create_directory(at.parent_path() / "elsewhere");
                                        fs::create_directory_symlink(at.parent_path() / "elsewhere", at);
                                    },
                                    fs::file_type::symlink}),
    Testing::caseName);

// A store bind-mounted onto another name (as containers get single files) can not be renamed over:
// the save writes it in place, cut to the new, shorter length.
TEST(CrashSafeSave, ABindMountedStoreIsWrittenInPlace)
{
    Testing::TemporaryDirectory directory;
    const auto source = directory.file("source.cskpr");
    const fs::path mountDirectory = directory.path() / "mounted";
    fs::create_directory(mountDirectory);
    const auto path = (mountDirectory / "store.cskpr").string();
    Testing::writeFile(path, "");
    {
        Io::Vellum old(source, password);
        old.createRootEntry();
        fillStore(*old.rootEntry(), 200, "old");
        old.save(frontEndFlags | VellumSaveFlags::CreateIfMissing);
    }
    const auto oldSize = fs::file_size(source);
    Io::Vellum smaller(path, password);
    smaller.createRootEntry();
    fillStore(*smaller.rootEntry(), 20, "new");

    const auto saved = Testing::runInChild(failingSave(smaller, 0), [&] {
        // A mount namespace of the child's own: the bind mount goes with it.
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
    });
    if (saved.exitCode == Testing::childSetUpFailed) {
        GTEST_SKIP() << "no right to bind-mount here";
    }

    ASSERT_EQ(saved.exitCode, 1) << "0 or 2: refused: " << saved.message;
    EXPECT_EQ(loadedContents(source), serialized(smaller));
    EXPECT_LT(fs::file_size(source), oldSize);
    EXPECT_EQ(fs::status(source).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(directoryEntries(mountDirectory), std::vector<std::string>{"store.cskpr"});
    EXPECT_EQ(Testing::readFile(path), "");
}

} // namespace
