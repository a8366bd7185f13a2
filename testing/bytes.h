#pragma once

#include <initializer_list>
#include <string>

namespace Testing {

// A byte string written as numbers, as fixtures quote file contents: bytes({0x71, 0x6F}).
inline std::string bytes(std::initializer_list<unsigned char> values)
{
    return std::string(values.begin(), values.end());
}

} // namespace Testing
