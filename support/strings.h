#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Basalt {

// The value of a digit character: '0'-'9' give 0-9, letters of either case 10-35. Throws
// ConversionException when the character is no digit or its value is not below base.
int digitValue(char character, int base);

// Joins texts, each wrapped in leftText and rightText. The delimiter is written before a text only
// when something has been written already.
template <typename Container>
std::string joinTexts(const Container &texts, std::string_view delimiter = {}, bool omitEmpty = false,
                      std::string_view leftText = {}, std::string_view rightText = {})
{
    std::size_t joined = 0;
    std::size_t size = 0;
    for (const auto &text : texts) {
        if (omitEmpty && std::string_view(text).empty()) {
            continue;
        }
        ++joined;
        size += std::string_view(text).size() + leftText.size() + rightText.size();
    }
    std::string result;
    if (!joined) {
        return result;
    }
    result.reserve(size + delimiter.size() * (joined - 1));
    for (const auto &text : texts) {
        const std::string_view view(text);
        if (omitEmpty && view.empty()) {
            continue;
        }
        if (!result.empty()) {
            result.append(delimiter);
        }
        result.append(leftText);
        result.append(view);
        result.append(rightText);
    }
    return result;
}

enum class EmptyPartsRule
{
    Keep = 0,
    Omit = 1,
    // An empty part between two parts joins them with the delimiter, so a doubled delimiter stands for
    // one literal delimiter.
    Merge = 2,
};

// Splits text at delimiter. A trailing delimiter yields no trailing empty part. With maxParts of 1
// or more the last part holds the rest of the text, delimiters included.
std::vector<std::string> splitText(std::string_view text, std::string_view delimiter,
                                   EmptyPartsRule emptyParts = EmptyPartsRule::Keep, std::int32_t maxParts = -1);

// Replaces every occurrence of find (which must not be empty) in text; replacements are not searched again.
void replaceAll(std::string &text, std::string_view find, std::string_view replacement);

namespace Detail {

template <typename Piece>
concept UnsignedNumber =
    std::unsigned_integral<Piece> && !std::same_as<Piece, bool> && !std::same_as<Piece, char> &&
    !std::same_as<Piece, char8_t> && !std::same_as<Piece, char16_t> && !std::same_as<Piece, char32_t>;

template <typename Piece>
std::size_t pieceSize(const Piece &piece)
{
    if constexpr (UnsignedNumber<Piece>) {
        std::size_t digits = 1;
        for (Piece rest = piece; rest >= 10; rest /= 10) {
            ++digits;
        }
        return digits;
    } else {
        return std::string_view(piece).size();
    }
}

template <typename Piece>
void appendPiece(std::string &result, const Piece &piece)
{
    if constexpr (UnsignedNumber<Piece>) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), piece).ptr;
        result.append(digits, end);
    } else {
        result.append(std::string_view(piece));
    }
}

} // namespace Detail

// Builds a message from texts and unsigned numbers (in decimal) with one allocation.
template <typename... Pieces>
std::string concatenate(const Pieces &...pieces)
{
    std::string result;
    result.reserve((std::size_t{0} + ... + Detail::pieceSize(pieces)));
    (Detail::appendPiece(result, pieces), ...);
    return result;
}

} // namespace Basalt
