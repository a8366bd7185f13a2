/*
 * Checks the file stream that opens paths or existing descriptors with its own mapping of open
 * modes. A table runs flag combinations against an existing or absent file and compares the error
 * and the content left on disk; further tests cover permissions, moving, reopening, failing closes
 * and the refusal of what is not a regular file. A failed open throws even with no exception mask
 * set, while reads, writes and closes report through the state bits, which throw only if the mask
 * asks for it.
 */
#include "support/nativefilestream.h"

#include "testing/casename.h"
#include "testing/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ios>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using std::ios_base;

// Neither string holds white space, so reading with >> returns a whole file as one word. The
// digits differ from both letters, which shows where a write landed.
const std::string hundredBytes = std::string(50, 'a') + std::string(50, 'b');
const std::string tenBytes = "0123456789";

struct OpenModeCase
{
    const char *name;
    std::optional<std::string> before; // no file when empty
    ios_base::openmode mode;
    int expectedError;                // 0 when the open succeeds and tenBytes are written
    std::optional<std::string> after; // no file when empty
};

// GoogleTest finds this by its name and argument type and then prints the case's name instead of
// its raw bytes.
void PrintTo(const OpenModeCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class OpenMode : public testing::TestWithParam<OpenModeCase>
{};

TEST_P(OpenMode, MapsEachFlagOnItsOwn)
{
    const auto &testCase = GetParam();
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    if (testCase.before) {
        Testing::writeFile(path, *testCase.before);
    }

    Basalt::NativeFileStream stream;
    if (testCase.expectedError == 0) {
        stream.open(path, testCase.mode);
        EXPECT_TRUE(stream.is_open());
        stream << tenBytes;
        // Closing writes out what is still buffered, so the state checked afterwards covers the
        // writing as well.
        stream.close();
        EXPECT_TRUE(stream.good());
    } else {
        try {
            stream.open(path, testCase.mode);
            // FAIL leaves the test function at once, so the checks on disk are skipped when the
            // refusal did not come.
            FAIL() << "no exception";
        } catch (const ios_base::failure &failure) {
            EXPECT_EQ(failure.code(), std::error_code(testCase.expectedError, std::system_category()));
            // rfind with position 0 can match only at the start, so this tests the prefix; the
            // text of the error code follows it.
            EXPECT_EQ(std::string(failure.what()).rfind("_wopen failed", 0), 0u) << failure.what();
        }
        EXPECT_FALSE(stream.is_open());
    }

    // Checked after a refusal too: an open that fails must neither create the file nor change its
    // content.
    if (testCase.after) {
        EXPECT_EQ(Testing::readFile(path), *testCase.after);
    } else {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// The rules differ from std::fstream in places: out alone keeps the tail instead of emptying the
// file, and in, out and trunc together do not create a missing one. Where the tail is kept, the
// ten digits replace the first ten letters and substr(10) supplies the other 90 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenMode,
    testing::Values(
        OpenModeCase{"OutAloneKeepsTail", hundredBytes, ios_base::out, 0, tenBytes + hundredBytes.substr(10)},
        OpenModeCase{"OutAloneCreates", std::nullopt, ios_base::out, 0, tenBytes},
        OpenModeCase{"OutTruncEmpties", hundredBytes, ios_base::out | ios_base::trunc, 0, tenBytes},
        OpenModeCase{"OutTruncBinaryCreates", std::nullopt, ios_base::out | ios_base::trunc | ios_base::binary, 0,
                     tenBytes},
        OpenModeCase{"OutAppendAppends", hundredBytes, ios_base::out | ios_base::app, 0, hundredBytes + tenBytes},
        OpenModeCase{"InOutOverwritesInPlace", hundredBytes, ios_base::in | ios_base::out | ios_base::binary, 0,
                     tenBytes + hundredBytes.substr(10)},
        OpenModeCase{"InOutTruncEmpties", hundredBytes,
                     ios_base::in | ios_base::out | ios_base::trunc | ios_base::binary, 0, tenBytes},
        OpenModeCase{"InOutTruncDoesNotCreate", std::nullopt,
                     ios_base::in | ios_base::out | ios_base::trunc | ios_base::binary, ENOENT, std::nullopt},
        OpenModeCase{"InOutDoesNotCreate", std::nullopt, ios_base::in | ios_base::out | ios_base::binary, ENOENT,
                     std::nullopt},
        OpenModeCase{"InDoesNotCreate", std::nullopt, ios_base::in | ios_base::binary, ENOENT, std::nullopt},
        // Read-only with O_TRUNC would empty the file before the buffer refused the mode.
        OpenModeCase{"InTruncRefusedAndKeepsFile", hundredBytes, ios_base::in | ios_base::trunc, EINVAL, hundredBytes},
        OpenModeCase{"NoModeRefused", hundredBytes, ios_base::openmode{}, EINVAL, hundredBytes}),
    Testing::caseName);

TEST(NativeFileStream, ReadOnlyOpenReadsAndRefusesWrites)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("store.cskpr");
    Testing::writeFile(path, hundredBytes);

    Basalt::NativeFileStream stream;
    stream.open(path, ios_base::in | ios_base::binary);
    std::string word;
    stream >> word;
    EXPECT_EQ(word, hundredBytes);
    // Reading the word ran into the end of the file; without this the write would fail for that
    // state and not because the file is open for reading only.
    stream.clear();
    stream << tenBytes << std::flush;
    EXPECT_TRUE(stream.bad() || stream.fail());
    stream.close();
    EXPECT_EQ(Testing::readFile(path), hundredBytes);
}

TEST(NativeFileStream, CreatedFileIsReadableAndWritableForOwnerOnly)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("new.cskpr");
    // With the mask at 0 the file shows exactly the mode the stream asked for; a mask such as 077
    // would hide a wider one. The mask belongs to the process, so it is put back before a failed
    // check can leave the test.
    const auto previousMask = ::umask(0);
    Basalt::NativeFileStream stream;
    stream.open(path, ios_base::out | ios_base::trunc | ios_base::binary);
    ::umask(previousMask);
    struct stat status = {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // 07777 drops the file type but keeps the set-id and sticky bits next to the permissions, so
    // those must be absent as well.
    EXPECT_EQ(status.st_mode & 07777, static_cast<mode_t>(0600));
}

TEST(NativeFileStream, OpensNonAsciiPathByItsBytes)
{
    Testing::TemporaryDirectory directory;
    const auto folder = directory.path() / "Пароли";
    std::filesystem::create_directory(folder);
    const auto path = (folder / "хранилище ñ.cskpr").string();

    Basalt::NativeFileStream stream;
    stream.open(path, ios_base::out | ios_base::trunc | ios_base::binary);
    stream << tenBytes;
    stream.close();
    EXPECT_EQ(Testing::readFile(path), tenBytes);

    // The same stream object is used again: after a close it has to accept a new open.
    stream.open(path, ios_base::in | ios_base::binary);
    std::string read;
    stream >> read;
    EXPECT_EQ(read, tenBytes);
}

TEST(NativeFileStream, IsOpenFollowsOpenAndClose)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("file");
    Basalt::NativeFileStream stream;
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.descriptor(), -1);
    stream.open(path, ios_base::out);
    EXPECT_TRUE(stream.is_open());
    EXPECT_NE(stream.descriptor(), -1);
    // The native handle is expected to be null even while a file is open; here the descriptor
    // identifies the file.
    EXPECT_EQ(stream.nativeHandle(), nullptr);
    EXPECT_EQ(stream.openMode(), ios_base::out);
    stream.close();
    EXPECT_FALSE(stream.is_open());
    EXPECT_EQ(stream.descriptor(), -1);
    EXPECT_TRUE(stream.good()); // closing twice is harmless
    stream.close();
    EXPECT_TRUE(stream.good());
    stream.open(path, ios_base::in);
    EXPECT_TRUE(stream.is_open());
}

TEST(NativeFileStream, OpenOnOpenStreamFlushesAndClosesTheOldFile)
{
    Testing::TemporaryDirectory directory;
    Basalt::NativeFileStream stream;
    stream.open(directory.file("first"), ios_base::out);
    stream << "first";
    // Set on purpose, with no flush or close before the second open, which has to write out the
    // first file and drop this bit.
    stream.setstate(ios_base::eofbit);
    stream.open(directory.file("second"), ios_base::out);
    EXPECT_TRUE(stream.good()); // the new buffer starts with a clear state
    stream << "second";
    stream.close();
    EXPECT_EQ(Testing::readFile(directory.file("first")), "first");
    EXPECT_EQ(Testing::readFile(directory.file("second")), "second");
}

// Moving allocates nothing, so a store object holding the stream moves without fail.
static_assert(std::is_nothrow_move_constructible_v<Basalt::NativeFileStream>);

TEST(NativeFileStream, MoveConstructionTakesTheFileOver)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("file");
    Basalt::NativeFileStream source;
    source.open(path, ios_base::out | ios_base::trunc);
    // Nothing is flushed before the move, so text still buffered has to move along with the
    // descriptor; the file must end up with both parts in order.
    source << "before ";
    const int descriptor = source.descriptor();

    Basalt::NativeFileStream target(std::move(source));
    EXPECT_TRUE(target.is_open());
    EXPECT_EQ(target.descriptor(), descriptor);
    EXPECT_EQ(target.openMode(), ios_base::out | ios_base::trunc);
    target << "after";
    target.close();
    EXPECT_EQ(Testing::readFile(path), "before after");

    EXPECT_FALSE(source.is_open());
    EXPECT_EQ(source.descriptor(), -1);
    source << "lost";
    EXPECT_TRUE(source.fail()); // writing to the moved-from stream fails instead of crashing
}

TEST(NativeFileStream, FailingCloseIsReported)
{
    // A file that may not grow: the bytes held in the buffer fail to go out on close, as on a full disk.
    // In a child, since the file-size limit binds the whole process.
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("file");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child has to leave by _exit: returning would make it run on through the rest of the test
    // program. Its exit code carries the outcome to the parent, with 2 for a limit that could not
    // be set and 5 for an exception of another type.
    if (child == 0) {
        // Soft and hard limit are both 0: the file can still be created, but its first byte is
        // already too much.
        const rlimit noGrowth{0, 0};
        int code = 2;
        if (::setrlimit(RLIMIT_FSIZE, &noGrowth) == 0) {
            try {
                Basalt::NativeFileStream stream;
                stream.open(path, ios_base::out);
                stream << tenBytes; // stays in the buffer until the close flushes it
                code = stream.good() ? 3 : 4;
                // The default mask throws nothing, so a failing close would only set a state bit;
                // with this mask it becomes an exception.
                stream.exceptions(ios_base::failbit | ios_base::badbit);
                stream.close();
            } catch (const ios_base::failure &) {
                code = 0;
            } catch (...) {
                code = 5;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the close did not fail";
}

TEST(NativeFileStream, ExceptionMaskTurnsShortReadIntoFailure)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("file");
    Testing::writeFile(path, "abc");
    Basalt::NativeFileStream stream;
    // Set before the open, so the mask has to survive it for the read below to throw.
    stream.exceptions(ios_base::failbit | ios_base::badbit);
    stream.open(path, ios_base::in | ios_base::binary);
    // One byte more than the file holds: read gets three, sets eofbit and failbit, and the mask
    // turns failbit into the exception.
    char buffer[4];
    EXPECT_THROW(stream.read(buffer, sizeof(buffer)), ios_base::failure);
}

TEST(NativeFileStream, WrapsAnOpenDescriptor)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("file");
    Testing::writeFile(path, tenBytes);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_NE(descriptor, -1);

    Basalt::NativeFileStream stream;
    stream.open(descriptor, ios_base::in);
    EXPECT_EQ(stream.descriptor(), descriptor);
    std::string read;
    stream >> read;
    EXPECT_EQ(read, tenBytes);
    stream.close();
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1); // the stream owned and closed it
}

// What a path names instead of a regular file; made by the test in its own directory.
struct SpecialFileCase
{
    const char *name;
    // Makes the special file at path; false when this process may not (device nodes need root).
    bool (*make)(const std::string &path);
    // The S_IF bits that the node must still have after the refused opens.
    mode_t type;
};

bool makeFifo(const std::string &path)
{
    return ::mkfifo(path.c_str(), 0666) == 0;
}

// A node for the null device, in the test's own directory: the system's /dev stays untouched.
bool makeCharacterDevice(const std::string &path)
{
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

bool makeDirectory(const std::string &path)
{
    return std::filesystem::create_directory(path);
}

void PrintTo(const SpecialFileCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

class SpecialFile : public testing::TestWithParam<SpecialFileCase>
{};

// Every mode the store file, the backup and the export use: none may block on a FIFO, truncate or
// write to a device, or replace the node.
TEST_P(SpecialFile, IsRefusedWithoutBlockingInEveryMode)
{
    Testing::TemporaryDirectory directory;
    const auto path = directory.file("special");
    if (!GetParam().make(path)) {
        // A node that cannot be made skips the case, since that says nothing about the stream.
        GTEST_SKIP() << "can not make a " << GetParam().name << " here: " << std::strerror(errno);
    }
    const bool isDirectory = GetParam().type == S_IFDIR;
    // On Linux a plain read-only open of a directory succeeds and a writing one fails with EISDIR;
    // both have to end in the same message here.
    const std::string expected = isDirectory ? "_wopen failed: Is a directory" : "_wopen failed: Not a regular file";
    for (const auto mode : {ios_base::in | ios_base::binary, ios_base::in | ios_base::out | ios_base::binary,
                            ios_base::out | ios_base::trunc | ios_base::binary, ios_base::out,
                            ios_base::in | ios_base::out | ios_base::trunc | ios_base::binary}) {
        Basalt::NativeFileStream stream;
        try {
            stream.open(path, mode);
            ADD_FAILURE() << "opened in mode " << mode;
        } catch (const ios_base::failure &failure) {
            EXPECT_EQ(std::string(failure.what()), expected) << "mode " << mode;
            if (isDirectory) {
                EXPECT_EQ(failure.code(), std::error_code(EISDIR, std::system_category()));
            }
        }
        EXPECT_FALSE(stream.is_open());
    }
    // lstat does not follow links, so this looks at the node itself, after all the modes have been
    // tried on it.
    struct stat status = {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & S_IFMT, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFile,
                         testing::Values(SpecialFileCase{"Fifo", makeFifo, S_IFIFO},
                                         SpecialFileCase{"CharacterDevice", makeCharacterDevice, S_IFCHR},
                                         SpecialFileCase{"Directory", makeDirectory, S_IFDIR}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NativeFileStream, ASymlinkToAFifoIsRefused)
{
    Testing::TemporaryDirectory directory;
    ASSERT_TRUE(makeFifo(directory.file("fifo")));
    // The target is relative and so resolved from the link's own directory.
    std::filesystem::create_symlink("fifo", directory.file("link"));
    Basalt::NativeFileStream stream;
    try {
        // What counts is the type of the target, not of the link. A plain blocking open for
        // writing would wait here until some process opened the FIFO for reading.
        stream.open(directory.file("link"), ios_base::out | ios_base::binary);
        FAIL() << "opened";
    } catch (const ios_base::failure &failure) {
        EXPECT_EQ(std::string(failure.what()), "_wopen failed: Not a regular file");
    }
}

TEST(NativeFileStream, APathHoldingANulByteIsRefusedAndCreatesNothing)
{
    Testing::TemporaryDirectory directory;
    // C file functions stop at the zero byte and would see only the path ending in a, which the
    // out mode would create. The empty directory checked at the end shows that this did not
    // happen.
    const auto path = directory.file("a") + std::string(1, '\0') + "b";
    for (const auto mode : {ios_base::out | ios_base::binary, ios_base::in | ios_base::binary}) {
        Basalt::NativeFileStream stream;
        try {
            stream.open(path, mode);
            ADD_FAILURE() << "opened in mode " << mode;
        } catch (const ios_base::failure &failure) {
            EXPECT_EQ(failure.code(), std::error_code(EINVAL, std::system_category()));
            EXPECT_EQ(std::string(failure.what()).rfind("_wopen failed", 0), 0u) << failure.what();
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

} // namespace
