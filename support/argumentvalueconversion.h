/*
 * Turns the raw text values of an occurrence into a typed tuple. convertValues picks a
 * ValueConversion for each requested type; a conversion fails by throwing its reason as a
 * std::string, which convertValues wraps in a ParseError that quotes the value and names the type.
 * Supporting another type takes a new ValueConversion specialisation with typeName and convert.
 * Values past the requested ones are ignored.
 */
#pragma once

#include "support/argument.h"
#include "support/argumentoccurrence.h"
#include "support/parseerror.h"

#include <charconv>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

namespace Basalt {

// How a command-line value becomes a value of type T. convert() throws a std::string reason on
// failure; typeName is the name the error message gives.
template <typename T>
struct ValueConversion;

template <>
struct ValueConversion<std::string>
{
    static constexpr const char *typeName = "string";
    static std::string convert(std::string_view value) { return std::string(value); }
};

// The result points into the command-line word instead of copying it, so it is valid no longer
// than that word.
template <>
struct ValueConversion<std::string_view>
{
    static constexpr const char *typeName = "string";
    static std::string_view convert(std::string_view value) { return value; }
};

namespace Detail {

template <typename Number>
Number convertNumber(std::string_view value)
{
    Number number{};
    const auto *const end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // Range errors are told apart first, since the next test would catch them too: 300 for an
    // 8-bit unsigned number is out of range rather than "not a number".
    if (error == std::errc::result_out_of_range) {
        throw std::string("the number is out of range");
    }
    // from_chars skips no blanks and takes no leading plus sign, so " 5" and "+5" end here.
    if (error != std::errc() || value.empty()) {
        throw std::string("not a number");
    }
    // "12x" converts to 12 but stops at the x, so it is refused.
    if (stop != end) {
        throw std::string("unexpected characters after the number");
    }
    return number;
}

// The name follows size and signedness, so an 8-bit signed number is also reported as "int".
template <typename Number>
constexpr const char *numberTypeName()
{
    if constexpr (std::floating_point<Number>) {
        return sizeof(Number) == sizeof(float) ? "float" : "double";
    } else if constexpr (std::signed_integral<Number>) {
        return sizeof(Number) <= 4 ? "int" : "long long";
    } else {
        return sizeof(Number) <= 4 ? "unsigned int" : "unsigned long long";
    }
}

} // namespace Detail

template <typename Number>
requires(std::integral<Number> || std::floating_point<Number>) &&
    (!std::same_as<Number, bool>)struct ValueConversion<Number>
{
    static constexpr const char *typeName = Detail::numberTypeName<Number>();
    static Number convert(std::string_view value) { return Detail::convertNumber<Number>(value); }
};

// Converts the first sizeof...(T) values of an occurrence to the given types, throwing ParseError
// when there are too few values or one does not convert.
template <typename... T>
std::tuple<T...> convertValues(const ArgumentOccurrence &occurrence)
{
    // A nameless last path element must not reach the std::string constructor as null.
    const char *const argumentName = occurrence.path.empty() ? nullptr : occurrence.path.back()->name;
    const std::string where = argumentName ? std::string(argumentName) : std::string();
    // Guards the indexing below: convertOne receives indices from 0 to sizeof...(T) - 1.
    if (occurrence.values.size() < sizeof...(T)) {
        const auto expected = std::to_string(sizeof...(T));
        const auto present = std::to_string(occurrence.values.size());
        throw ParseError(occurrence.path.empty()
                             ? "Expected " + expected + " top-level values to be present but only " + present +
                                   " have been specified."
                             : "Expected " + expected + " values for argument --" + where + " to be present but only " +
                                   present + " have been specified.");
    }
    const auto convertOne = [&]<typename Target>(std::size_t index) -> Target {
        const std::string_view value = occurrence.values[index];
        try {
            return ValueConversion<Target>::convert(value);
        } catch (const std::string &reason) {
            const std::string type = ValueConversion<Target>::typeName;
            throw ParseError(occurrence.path.empty()
                                 ? "Conversion of top-level value \"" + std::string(value) + "\" to type \"" + type +
                                       "\" failed: " + reason
                                 : "Conversion of value \"" + std::string(value) + "\" (for argument --" + where +
                                       ") to type \"" + type + "\" failed: " + reason);
        }
    };
    return [&]<std::size_t... Index>(std::index_sequence<Index...>)
    {
        // Braces evaluate the conversions from left to right, so with several bad values the first
        // one is reported. For two types, Index is 0, 1.
        return std::tuple<T...>{convertOne.template operator()<T>(Index)...};
    }
    (std::index_sequence_for<T...>{});
}

} // namespace Basalt
