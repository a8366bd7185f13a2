#pragma once

#include <cstdint>
#include <vector>

namespace Basalt {

class Argument;
class ArgumentParser;

// Walks the words of one command line through the argument tree, level by level.
class ArgumentCursor
{
public:
    ArgumentCursor(ArgumentParser &parser, const char *const *first, const char *const *end, bool completing);

    void restart(const char *const *first, const char *const *end);
    // Reads words for the given level; false hands the current word back to an enclosing level
    // (at the top level: the word is unknown).
    bool read(std::vector<Argument *> &arguments);
    bool readLevel() { return read(*arguments); }

    ArgumentParser *parser;
    std::vector<Argument *> *arguments;
    std::uint64_t index = 0;
    const char *const *current;
    const char *const *end;
    Argument *lastArgument = nullptr;
    const char *const *lastArgumentWord = nullptr;
    const char *denotation = nullptr;
    std::uint8_t denotationKind = 0;
    bool completing;

private:
    void advance();
    bool handBack();
    bool enclosingLevelTakes(const std::vector<Argument *> &parentPath, std::size_t nameLength) const;
};

} // namespace Basalt
