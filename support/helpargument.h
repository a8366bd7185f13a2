#pragma once

#include "support/argument.h"

namespace Basalt {

class ArgumentParser;

// "--help": prints the parser's help on the console when the parse succeeded.
class HelpArgument : public Argument
{
public:
    explicit HelpArgument(ArgumentParser &parser);
};

} // namespace Basalt
