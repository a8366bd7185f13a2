#pragma once

#include <cstddef>

namespace Io {
class NodeEntry;
}

namespace Bench {

// Fills root with accountCount accounts of four fields each (user name, password, address, note) of
// the lengths people use, twenty accounts to a category under a few top-level categories. The same
// count always gives the same tree.
void fillGeneratedStore(Io::NodeEntry &root, std::size_t accountCount);

} // namespace Bench
