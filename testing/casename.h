#pragma once

// Case tables of parameterised tests hold structs whose `name` member says what the case shows (a
// valid test name: letters, digits, underscores). INSTANTIATE_TEST_SUITE_P(..., Testing::caseName)
// lists every case by it, in gtest's output and in CTest's (casket_tests discovers the tests without
// appending the parameter's bytes).

#include <gtest/gtest.h>

#include <string>

namespace Testing {

struct CaseName
{
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const
    {
        return std::string(info.param.name);
    }
};

inline constexpr CaseName caseName;

} // namespace Testing
