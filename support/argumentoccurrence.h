#pragma once

#include <cstdint>
#include <vector>

namespace Basalt {

class Argument;

// One occurrence of an argument on the command line.
struct ArgumentOccurrence
{
    // The path is the parent's path with the parent appended (empty for a top-level argument).
    ArgumentOccurrence(std::uint64_t index, const std::vector<Argument *> &parentPath, Argument *parent);

    std::uint64_t index = 0;
    // Each value points into a command-line word: a whole word, or its rest after "=" or a letter.
    std::vector<const char *> values;
    std::vector<Argument *> path;
};

} // namespace Basalt
