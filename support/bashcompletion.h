#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace Basalt {

class Argument;
class ArgumentCursor;

// What fits at the position of the word being completed (also the candidates of the suggestions).
struct CompletionContext
{
    CompletionContext() = default;
    explicit CompletionContext(const ArgumentCursor &cursor);

    Argument *lastDetectedArgument = nullptr;
    std::uint64_t lastDetectedArgumentIndex = 0;
    std::vector<Argument *> path;
    std::list<Argument *> relevantArguments;
    std::list<Argument *> valueArguments;
    const char *const *lastWord = nullptr;
    std::uint32_t lastWordIndex = 0;
    bool nextArgumentOrValue = false;
    bool completeFiles = false;
    bool completeDirectories = false;
};

// Appends the arguments of a level that may still be given.
void appendCompletableArguments(const std::vector<Argument *> &level, std::list<Argument *> &output);
// Operations first, then by name.
bool compareForCompletion(const Argument *a, const Argument *b);

} // namespace Basalt
