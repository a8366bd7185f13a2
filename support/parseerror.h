#pragma once

#include <ostream>
#include <stdexcept>

namespace Basalt {

// The command line could not be read into the argument tree.
class ParseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Writes the error the way the user sees it: an "Error: " line with a pointer to --help.
std::ostream &operator<<(std::ostream &out, const ParseError &error);

} // namespace Basalt
