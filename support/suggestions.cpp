#include "support/argumentcursor.h"
#include "support/argumentparser.h"

namespace Basalt {

std::string ArgumentParser::findSuggestions(std::uint64_t, const char *const *, std::uint64_t,
                                            const ArgumentCursor &) const
{
    return {};
}

} // namespace Basalt
