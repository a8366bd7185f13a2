/*
 * Reads single digits in a given base, splits text at a delimiter and replaces substrings. The
 * three functions work independently and keep no state between calls. splitText copies its parts
 * into new strings, while replaceAll edits the caller's string.
 */
#include "support/strings.h"

#include "support/conversionexception.h"

namespace Basalt {

// Letters of either case count on from 10: 'f' and 'F' give 15, which base 16 accepts and base 15
// rejects by throwing.
int digitValue(char character, int base)
{
    int value = -1;
    if (character >= '0' && character <= '9') {
        value = character - '0';
    } else if (character >= 'a' && character <= 'z') {
        value = character - 'a' + 10;
    } else if (character >= 'A' && character <= 'Z') {
        value = character - 'A' + 10;
    }
    // The comparison is made on signed 8-bit numbers, so a base beyond 127 accepts nothing.
    if (value < 0 || static_cast<std::int8_t>(value) >= static_cast<std::int8_t>(base)) {
        throw ConversionException(
            concatenate("The character \"", std::string_view(&character, 1), "\" is no valid digit."));
    }
    return value;
}

std::vector<std::string> splitText(std::string_view text, std::string_view delimiter, EmptyPartsRule emptyParts,
                                   std::int32_t maxParts)
{
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    if (delimiter.empty()) {
        // Nothing to split at; searching for an empty delimiter would never advance.
        parts.emplace_back(text);
        return parts;
    }
    // A limit below 1 means no limit. Otherwise the last part takes the rest unsplit: "a,b,c" at
    // "," with limit 2 gives "a" and "b,c".
    const bool limited = maxParts >= 1;
    bool mergePending = false;
    for (std::size_t position = 0;;) {
        auto partEnd = text.find(delimiter, position);
        if (partEnd == std::string_view::npos) {
            partEnd = text.size();
        }
        bool skip = false;
        if (limited && !mergePending && parts.size() == static_cast<std::size_t>(maxParts) - 1) {
            // Even with the part count reached, an empty part under Merge still joins its
            // neighbours, so the rest is not taken yet.
            if (emptyParts == EmptyPartsRule::Merge && !parts.empty() && partEnd == position) {
                mergePending = true;
                skip = true;
            } else {
                partEnd = text.size();
            }
        }
        if (!skip) {
            const auto part = text.substr(position, partEnd - position);
            if (part.empty() && emptyParts != EmptyPartsRule::Keep) {
                if (emptyParts == EmptyPartsRule::Merge && !parts.empty()) {
                    mergePending = true;
                }
            } else if (mergePending) {
                // A doubled delimiter stands for one literal delimiter under Merge: "a,,b" becomes
                // the single part "a,b".
                parts.back().append(delimiter);
                parts.back().append(part);
                mergePending = false;
            } else {
                parts.emplace_back(part);
            }
        }
        position = partEnd + delimiter.size();
        // A delimiter at the very end adds no empty part, even under Keep: "a," gives just "a".
        if (position >= text.size()) {
            break;
        }
    }
    return parts;
}

void replaceAll(std::string &text, std::string_view find, std::string_view replacement)
{
    if (find.empty()) {
        return;
    }
    // Searching resumes behind the inserted text, so replacing "a" by "aa" ends.
    for (auto position = text.find(find); position != std::string::npos;
         position = text.find(find, position + replacement.size())) {
        text.replace(position, find.size(), replacement);
    }
}

} // namespace Basalt
