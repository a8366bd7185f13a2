#pragma once

#include "support/argument.h"

namespace Basalt {

// Reads ENABLE_ESCAPE_CODES into escapeCodesEnabled: unset keeps the switch, a value of only blanks
// and zeros (the empty value included) turns escape codes off, anything else turns them on.
void readEscapeCodesEnvironment();

// "--no-color": switches escape codes off when given.
class NoColorArgument : public Argument
{
public:
    NoColorArgument();
    void apply() const;
};

} // namespace Basalt
