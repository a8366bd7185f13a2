#include "support/bashcompletion.h"

#include "support/argument.h"
#include "support/argumentcursor.h"
#include "support/argumentparser.h"

#include <iostream>

namespace Basalt {

CompletionContext::CompletionContext(const ArgumentCursor &cursor)
    : lastDetectedArgument(cursor.lastArgument)
{}

CompletionContext ArgumentParser::collectCompletionCandidates(std::uint64_t, const char *const *, std::uint64_t,
                                                              const ArgumentCursor &cursor) const
{
    return CompletionContext(cursor);
}

void ArgumentParser::printBashCompletion(std::uint64_t, const char *const *, std::uint64_t,
                                         const ArgumentCursor &) const
{
    // Candidates follow with the completion work; an empty reply is a valid statement meanwhile.
    std::cout << "COMPREPLY=()" << std::endl;
}

} // namespace Basalt
