#pragma once

#include <stdexcept>
#include <string>

namespace Basalt {

// A text or number could not be converted.
class ConversionException : public std::runtime_error
{
public:
    explicit ConversionException(const char *what);
    explicit ConversionException(const std::string &what);
    ~ConversionException() override;
};

} // namespace Basalt
