/*
 * Converts between bytes and base64 text, three bytes to four characters. The decoding table is
 * built from the encoder's alphabet, so the two directions share one definition. Decoding is
 * strict: the size must be a multiple of 4 and padding may stand at the very end and nowhere else,
 * or it throws ConversionException; line breaks are refused as well.
 */
#include "support/conversion.h"

#include "support/conversionexception.h"

#include <array>

namespace Basalt {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks characters outside the alphabet, "=" among them; the decoder tells padding apart
// afterwards.
constexpr std::array<std::int8_t, 256> decodingTable = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::int8_t value = 0; value != 64; ++value) {
        table[static_cast<unsigned char>(alphabet[value])] = value;
    }
    return table;
}();

} // namespace

std::string encodeBase64(const std::uint8_t *data, std::uint32_t size)
{
    std::string encoded;
    // Widened first so that, with a 64-bit size_t, adding 2 can't wrap; 4 bytes give 6 / 3 * 4 = 8
    // characters.
    encoded.reserve((static_cast<std::size_t>(size) + 2) / 3 * 4);
    std::uint32_t index = 0;
    // Comparing the remainder avoids index + 3, which could wrap near the top of the range.
    for (; size - index >= 3; index += 3) {
        // Bytes 1, 2, 3 form 0x010203, whose 6-bit parts 0, 16, 8, 3 give "AQID".
        const std::uint32_t group =
            std::uint32_t{data[index]} << 16 | std::uint32_t{data[index + 1]} << 8 | std::uint32_t{data[index + 2]};
        encoded.push_back(alphabet[group >> 18]);
        encoded.push_back(alphabet[(group >> 12) & 0x3F]);
        encoded.push_back(alphabet[(group >> 6) & 0x3F]);
        encoded.push_back(alphabet[group & 0x3F]);
    }
    if (const auto rest = size - index) {
        // Missing bytes count as zero: byte 1 alone gives "AQ==", bytes 1 and 2 give "AQI=".
        const std::uint32_t group =
            std::uint32_t{data[index]} << 16 | (rest == 2 ? std::uint32_t{data[index + 1]} << 8 : 0u);
        encoded.push_back(alphabet[group >> 18]);
        encoded.push_back(alphabet[(group >> 12) & 0x3F]);
        encoded.push_back(rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=');
        encoded.push_back('=');
    }
    return encoded;
}

std::pair<std::unique_ptr<std::uint8_t[]>, std::uint32_t> decodeBase64(const char *encoded, std::uint32_t size)
{
    if (size % 4) {
        throw ConversionException("invalid size of base64");
    }
    std::uint32_t decodedSize = size / 4 * 3;
    if (size) {
        decodedSize -=
            static_cast<std::uint32_t>(encoded[size - 1] == '=') + static_cast<std::uint32_t>(encoded[size - 2] == '=');
    }
    auto decoded = std::make_unique<std::uint8_t[]>(decodedSize);
    std::uint32_t written = 0;
    for (std::uint32_t group = 0; group != size; group += 4) {
        std::uint32_t bits = 0;
        for (std::uint32_t index = group; index != group + 4; ++index) {
            const auto value = decodingTable[static_cast<unsigned char>(encoded[index])];
            if (value >= 0) {
                bits = bits << 6 | static_cast<std::uint32_t>(value);
                continue;
            }
            if (encoded[index] != '=') {
                throw ConversionException("invalid character in base64");
            }
            if (index == size - 1) {
                // Three characters hold 18 bits, of which the low 2 are dropped: "AQI=" gives bits
                // 1032, hence bytes 1 and 2.
                decoded[written++] = static_cast<std::uint8_t>(bits >> 10);
                decoded[written++] = static_cast<std::uint8_t>(bits >> 2);
                return {std::move(decoded), written};
            }
            // "xy=z" would leave a byte of the counted size unwritten, so one "=" needs the other.
            if (index == size - 2 && encoded[size - 1] == '=') {
                // Two characters hold 12 bits, of which the low 4 are dropped.
                decoded[written++] = static_cast<std::uint8_t>(bits >> 4);
                return {std::move(decoded), written};
            }
            // Catches "A===" and padding inside the text.
            throw ConversionException("invalid padding in base64");
        }
        decoded[written++] = static_cast<std::uint8_t>(bits >> 16);
        decoded[written++] = static_cast<std::uint8_t>(bits >> 8);
        decoded[written++] = static_cast<std::uint8_t>(bits);
    }
    return {std::move(decoded), written};
}

} // namespace Basalt
