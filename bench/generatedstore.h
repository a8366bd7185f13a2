#pragma once

#include <cstddef>

namespace Io {
class NodeEntry;
}

namespace Bench {

// Fills root with accountCount accounts of four fields each (user name, password, address, note) of
// the lengths people use, accountsPerCategory accounts to a category (the last one may hold fewer)
// under a few top-level categories. The same counts always give the same tree.
inline constexpr std::size_t defaultAccountsPerCategory = 20;
void fillGeneratedStore(Io::NodeEntry &root, std::size_t accountCount,
                        std::size_t accountsPerCategory = defaultAccountsPerCategory);

// Adds to root one account labelled with labelSize bytes of one letter: a file of about a
// thousandth of that size, compressed, whose load must not hold the label more than once.
void addLargeLabel(Io::NodeEntry &root, std::size_t labelSize);

} // namespace Bench
