#pragma once

#include <stdexcept>
#include <string>

namespace Io {

// Malformed store-file contents or entry records.
class ParsingException : public std::runtime_error
{
public:
    explicit ParsingException(const char *message);
    explicit ParsingException(const std::string &message);
    ~ParsingException() override;
};

} // namespace Io
