// Writes a generated store with the program's own writer, saved as both front ends save it, for the
// end-to-end benchmarks (bench/endtoend) and any other measurement that needs a store of a given size.

#include "bench/generatedstore.h"
#include "storefile/crypto/crypto.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {

// The 20 and "pw" named here repeat defaultAccountsPerCategory and the fallback in main, so change
// them together.
constexpr const char *usage =
    "usage: casket_makestore [--large-label BYTES] PATH ACCOUNTS [ACCOUNTS-PER-CATEGORY [PASSWORD]]\n"
    "  writes ACCOUNTS generated accounts (four fields each) to PATH, replacing it;\n"
    "  20 accounts to a category and the password \"pw\" unless given;\n"
    "  --large-label adds one account whose label is BYTES bytes of one letter\n";

// Succeeds only if the number runs to the end of the text: "12x" stops at the x and fails, as does
// an empty argument. On failure count keeps its value.
bool parseCount(const char *text, std::size_t &count)
{
    char *end = nullptr;
    const auto value = std::strtoull(text, &end, 10);
    if (!*text || *end) {
        return false;
    }
    count = static_cast<std::size_t>(value);
    return true;
}

} // namespace

// Exits with 2 on bad usage, 1 when writing the store throws, and 0 otherwise.
int main(int argc, char **argv)
{
    std::size_t largeLabel = 0;
    if (argc >= 3 && std::string(argv[1]) == "--large-label") {
        if (!parseCount(argv[2], largeLabel)) {
            std::cerr << usage;
            return 2;
        }
        // Drops the option and its value so that PATH is argv[1] and ACCOUNTS argv[2] either way;
        // the option is therefore recognised only in first place.
        argv += 2;
        argc -= 2;
    }
    std::size_t accounts = 0;
    std::size_t perCategory = Bench::defaultAccountsPerCategory;
    // The argc tests come first, so no missing argument is parsed. An explicit 0 per category is
    // refused here, although fillGeneratedStore would take it as the default.
    if (argc < 3 || argc > 5 || !parseCount(argv[2], accounts) || (argc >= 4 && !parseCount(argv[3], perCategory)) ||
        perCategory == 0) {
        std::cerr << usage;
        return 2;
    }
    const std::string password = argc == 5 ? argv[4] : "pw";
    try {
        Io::initCrypto();
        Io::Vellum vellum(argv[1], password);
        vellum.createRootEntry();
        Bench::fillGeneratedStore(*vellum.rootEntry(), accounts, perCategory);
        if (largeLabel != 0) {
            Bench::addLargeLabel(*vellum.rootEntry(), largeLabel);
        }
        auto flags = Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing |
                     Io::VellumSaveFlags::CreateIfMissing;
        // A PASSWORD given as an empty argument yields an unencrypted store; leaving it out yields
        // one encrypted with "pw".
        if (!password.empty()) {
            flags |= Io::VellumSaveFlags::Encryption;
        }
        vellum.save(flags);
        Io::cleanCrypto();
    } catch (const std::exception &exception) {
        std::cerr << "casket_makestore: " << exception.what() << '\n';
        return 1;
    }
    return 0;
}
