/*
 * Builds the conversion error from either kind of string; std::runtime_error keeps its own copy.
 */
#include "support/conversionexception.h"

namespace Basalt {

ConversionException::ConversionException(const char *what)
    : std::runtime_error(what)
{}

ConversionException::ConversionException(const std::string &what)
    : std::runtime_error(what)
{}

ConversionException::~ConversionException() = default;

} // namespace Basalt
