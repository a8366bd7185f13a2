/*
 * Controls the global switch for escape codes. Building the argument reads the environment
 * variable into it. apply() has to run after parsing, so that the option, when given, overrides
 * the variable.
 */
#include "support/nocolorargument.h"

#include "support/consolephrase.h"

#include <cstdlib>

namespace Basalt {

namespace {
constexpr const char *escapeCodesVariable = "ENABLE_ESCAPE_CODES";
}

void readEscapeCodesEnvironment()
{
    const char *value = std::getenv(escapeCodesVariable);
    if (!value) {
        return;
    }
    for (; *value; ++value) {
        // A single other character decides: "0 0" turns the codes off, "01" turns them on.
        if (*value != ' ' && *value != '0') {
            escapeCodesEnabled = true;
            return;
        }
    }
    escapeCodesEnabled = false;
}

NoColorArgument::NoColorArgument()
    : Argument("no-color", '\0', "disables formatted/colorized output", nullptr)
{
    environmentVariable = escapeCodesVariable;
    flags |= ArgumentFlag::Combinable;
    readEscapeCodesEnvironment();
}

void NoColorArgument::apply() const
{
    if (isPresent()) {
        escapeCodesEnabled = false;
    }
}

} // namespace Basalt
