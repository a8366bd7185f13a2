#include "storefile/parsingexception.h"

namespace Io {

ParsingException::ParsingException(const char *message)
    : std::runtime_error(message)
{}

ParsingException::ParsingException(const std::string &message)
    : std::runtime_error(message)
{}

// Out of line so that the vtable has one home.
ParsingException::~ParsingException() = default;

} // namespace Io
