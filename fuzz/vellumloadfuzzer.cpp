// Loads arbitrary bytes as a store the way the front ends open a file, once without a password and
// once with the seed password. Whatever loads is summarised, exported and saved as the front ends
// save it, and the saved file must load again into the same tree and headers. Mutations also reach
// inside compressed and encrypted payloads (fuzz/layeredmutator.h).

#include "fuzz/fuzzpassword.h"
#include "fuzz/layeredmutator.h"
#include "storefile/crypto/crypto.h"
#include "storefile/cryptoexception.h"
#include "storefile/parsingexception.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"
#include "support/conversionexception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

struct WorkFiles
{
    std::filesystem::path directory;
    std::string store;
    std::string textExport;
};

WorkFiles workFiles;

void removeWorkFiles()
{
    std::error_code ignored;
    std::filesystem::remove_all(workFiles.directory, ignored);
}

// Saving syncs the file; on tmpfs that costs nothing, on a disk it would cap the executions per second.
std::filesystem::path workParent()
{
    if (const char *parent = std::getenv("CASKET_FUZZ_WORKDIR")) {
        return parent;
    }
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

void writeInput(const std::uint8_t *data, std::size_t size)
{
    std::ofstream file(workFiles.store, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    file.close();
    if (!file) {
        std::perror("writing the fuzz input");
        std::abort();
    }
}

// Everything a save must keep: both headers and the tree's records.
std::string contentImage(const Io::Vellum &vellum)
{
    std::ostringstream image;
    image << vellum.extendedHeader().size() << ':' << vellum.extendedHeader();
    image << vellum.encryptedExtendedHeader().size() << ':' << vellum.encryptedExtendedHeader();
    vellum.rootEntry()->serialize(image);
    return std::move(image).str();
}

// The four kinds of failure a malformed file may raise; anything else escapes and counts as a crash.
bool loadStore(Io::Vellum &vellum, std::string_view password)
{
    vellum.setPath(workFiles.store);
    vellum.setPassword(std::string(password));
    try {
        vellum.open();
        vellum.size();
        vellum.usesEncryption();
        vellum.load();
        return true;
    } catch (const Io::ParsingException &) {
    } catch (const Io::CryptoException &) {
    } catch (const Basalt::ConversionException &) {
    } catch (const std::ios_base::failure &) {
    }
    return false;
}

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::abort();
}

void loadAndResave(const std::uint8_t *data, std::size_t size, std::string_view password)
{
    writeInput(data, size);
    Io::Vellum vellum;
    if (!loadStore(vellum, password)) {
        return;
    }
    if (!vellum.hasRootEntry()) {
        fail("a load succeeded without a root entry");
    }

    auto flags = Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing;
    if (!password.empty()) {
        flags |= Io::VellumSaveFlags::Encryption;
    }
    vellum.summary(flags);
    vellum.exportToTextfile(workFiles.textExport);

    const std::string loaded = contentImage(vellum);
    // A tree that loaded always fits the format again, so a failing save is a fault and escapes.
    vellum.save(flags);

    Io::Vellum reloaded;
    if (!loadStore(reloaded, password)) {
        fail("a saved store does not load again");
    }
    if (contentImage(reloaded) != loaded) {
        fail("a saved store loads with other contents");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Io::initCrypto();
    std::string directory = (workParent() / "casket-fuzz-XXXXXX").string();
    if (!::mkdtemp(directory.data())) {
        std::perror("creating the fuzz work directory");
        std::abort();
    }
    workFiles.directory = directory;
    workFiles.store = (workFiles.directory / "input.cskpr").string();
    workFiles.textExport = (workFiles.directory / "export.txt").string();
    std::atexit(removeWorkFiles);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    return Fuzz::mutateStore(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    loadAndResave(data, size, {});
    loadAndResave(data, size, Fuzz::seedPassword);
    return 0;
}
