/*
 * Turns the text values of one argument occurrence into a typed tuple and checks the results, then
 * the exact messages when that fails. The failing calls go through errorOf, which makes the
 * exception text an ordinary string, so one table can hold conversions to several types. The
 * parent given to the occurrence decides whether a message speaks of a top-level value or names
 * the argument.
 */
#include "support/argument.h"
#include "support/argumentvalueconversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Basalt::Argument;
using Basalt::ArgumentOccurrence;
using Basalt::convertValues;
using Basalt::ParseError;

// Leaving parent null stands for values outside an argument, which the messages call top-level.
ArgumentOccurrence occurrenceWith(std::initializer_list<const char *> values, Argument *parent = nullptr)
{
    ArgumentOccurrence occurrence(0, {}, parent);
    occurrence.values = values;
    return occurrence;
}

// Exceptions of other types pass through and fail the test; "no error" equals none of the expected
// messages, so a conversion that wrongly succeeds shows up too.
std::string errorOf(const auto &convert)
{
    try {
        convert();
    } catch (const ParseError &error) {
        return error.what();
    }
    return "no error";
}

TEST(ArgumentValueConversionTest, ConvertsValuesInOrder)
{
    const auto [count, ratio, name] = convertValues<unsigned, double, std::string>(occurrenceWith({"42", "0.5", "x"}));
    EXPECT_EQ(count, 42u);
    EXPECT_DOUBLE_EQ(ratio, 0.5);
    EXPECT_EQ(name, "x");
    // One type against two values: the surplus value is ignored, so a count mismatch is an error
    // just when values are missing.
    EXPECT_EQ(std::get<0>(convertValues<int>(occurrenceWith({"-7", "ignored"}))), -7);
}

TEST(ArgumentValueConversionTest, FailuresNameValueTypeAndArgument)
{
    Argument parent("size", 's', "");
    const struct
    {
        const char *name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"top-level conversion", errorOf([] { convertValues<int>(occurrenceWith({"12a"})); }),
         "Conversion of top-level value \"12a\" to type \"int\" failed: unexpected characters after the number"},
        {"conversion under an argument", errorOf([&] { convertValues<unsigned>(occurrenceWith({"x"}, &parent)); }),
         "Conversion of value \"x\" (for argument --size) to type \"unsigned int\" failed: not a number"},
        {"out of range", errorOf([] { convertValues<int>(occurrenceWith({"99999999999"})); }),
         "Conversion of top-level value \"99999999999\" to type \"int\" failed: the number is out of range"},
        {"empty value", errorOf([] { convertValues<double>(occurrenceWith({""})); }),
         "Conversion of top-level value \"\" to type \"double\" failed: not a number"},
        {"too few top-level values", errorOf([] { convertValues<int, int>(occurrenceWith({"1"})); }),
         "Expected 2 top-level values to be present but only 1 have been specified."},
        {"too few values of an argument", errorOf([&] { convertValues<int>(occurrenceWith({}, &parent)); }),
         "Expected 1 values for argument --size to be present but only 0 have been specified."},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(testCase.actual, testCase.expected) << testCase.name;
    }
}

} // namespace
