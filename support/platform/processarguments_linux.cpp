/*
 * Splits the kernel's NUL-separated copy of the command line into one string per argument, keeping
 * empty arguments.
 */
#include "support/platform/platform.h"

#include <cstddef>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <vector>

namespace Basalt::Platform {

std::vector<std::string> processArguments()
{
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    if (!cmdline) {
        return {};
    }
    const std::string all{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < all.size()) {
        const auto end = all.find('\0', start);
        // A last word without its NUL runs to the end of the data; "a\0\0b\0" gives "a", "" and
        // "b", with no extra word after the final NUL.
        const auto stop = end == std::string::npos ? all.size() : end;
        words.emplace_back(all, start, stop - start);
        start = stop + 1;
    }
    return words;
}

} // namespace Basalt::Platform
