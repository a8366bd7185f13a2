#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Basalt {

class Argument;
class ArgumentParser;

// How the word being read names arguments.
enum class DenotationKind : std::uint8_t
{
    PlainWord = 0,
    AbbreviationGroup = 1, // one dash followed by letters
    LongName = 2,          // two dashes followed by a name
};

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
    DenotationKind denotationKind = DenotationKind::PlainWord;
    bool completing;

private:
    // The level a call of read works on.
    struct Level;

    void advance();
    bool handBack();
    bool enclosingLevelTakes(const std::vector<Argument *> &parentPath, std::size_t nameLength) const;

    // The steps of read for one word; a value ends read with it, none goes on with the next word.
    std::optional<bool> readWord(Level &level);
    bool classifyWord(Level &level);
    bool readNames(Level &level, bool &letterMatched);
    std::optional<bool> readOtherWord(Level &level, bool letterMatched);
    Argument *takeOperation(Level &level);
    Argument *takePositional(Level &level);
    std::optional<bool> readUnknownWord(Level &level);
};

} // namespace Basalt
