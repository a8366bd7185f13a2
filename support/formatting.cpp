/*
 * Turns sizes and bit rates into short text by choosing the unit from the range the value falls
 * into. Scaled values are written to a local stream, so calls share no state. The stream uses the
 * classic locale, which keeps the decimal point a dot whatever global locale the program sets.
 */
#include "support/conversion.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Basalt {

std::string formatDataSize(std::uint64_t sizeInBytes, bool includeByteCount)
{
    // 64 bits wide, so that the products up to 2^40 below do not overflow.
    constexpr std::uint64_t kibi = 1024;
    if (sizeInBytes < kibi) {
        return std::to_string(sizeInBytes) + " bytes";
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2);
    const auto size = static_cast<double>(sizeInBytes);
    if (sizeInBytes < kibi * kibi) {
        text << size / kibi << " KiB";
    } else if (sizeInBytes < kibi * kibi * kibi) {
        text << size / (kibi * kibi) << " MiB";
    } else if (sizeInBytes < kibi * kibi * kibi * kibi) {
        text << size / (kibi * kibi * kibi) << " GiB";
    } else {
        text << size / (kibi * kibi * kibi * kibi) << " TiB";
    }
    if (includeByteCount && sizeInBytes > kibi) {
        text << " (" << sizeInBytes << " byte)";
    }
    return text.str();
}

std::string formatBitrate(double kilobitsPerSecond, bool useByteUnits)
{
    // NaN fails every range test below and would otherwise land in the largest unit.
    if (std::isnan(kilobitsPerSecond)) {
        return "indeterminable";
    }
    const double rate = kilobitsPerSecond;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // Without std::fixed this counts significant digits: 1234 kbit/s becomes 1.23 Mbit/s.
    text << std::setprecision(3);
    if (useByteUnits) {
        // Factors of 1000 under binary-looking labels, kept as users have always seen them.
        if (rate < 8) {
            // 1 kbit/s is 125 byte/s, so 4 gives 500 byte/s and 8 is the first to show as 1 KiB/s.
            text << rate * 125 << " byte/s";
        } else if (rate < 8000) {
            text << rate * 0.125 << " KiB/s";
        } else if (rate < 8000000) {
            text << rate * 0.000125 << " MiB/s";
        } else {
            text << rate * 0.000000125 << " GiB/s";
        }
    } else if (rate < 1) {
        text << rate * 1000 << " bit/s";
    } else if (rate < 1000) {
        text << rate << " kbit/s";
    } else if (rate < 1000000) {
        text << rate * 0.001 << " Mbit/s";
    } else {
        text << rate * 0.000001 << " Gbit/s";
    }
    return text.str();
}

} // namespace Basalt
