/*
 * Checks with tables of numbers how data sizes and bitrates are turned into text, with several
 * values at the limits between two units.
 */
#include "support/conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(FormatDataSizeTest, PicksTheBinaryUnit)
{
    // The unit is chosen before rounding: 1073741823 is one byte short of a GiB, so it stays in
    // MiB and rounds to 1024.00. TiB is the largest unit expected, so the highest 64-bit value,
    // divided by 2^40, gives 16777216.00.
    const struct
    {
        std::uint64_t size;
        bool includeByteCount;
        const char *expected;
    } cases[] = {
        {0, false, "0 bytes"},
        {5, false, "5 bytes"},
        {1023, true, "1023 bytes"},
        {1024, true, "1.00 KiB"},
        {1536, false, "1.50 KiB"},
        {1536, true, "1.50 KiB (1536 byte)"},
        {1048576, false, "1.00 MiB"},
        {1073741823, false, "1024.00 MiB"},
        {1073741824, true, "1.00 GiB (1073741824 byte)"},
        {1099511627776, false, "1.00 TiB"},
        {std::numeric_limits<std::uint64_t>::max(), false, "16777216.00 TiB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Basalt::formatDataSize(c.size, c.includeByteCount), c.expected) << c.size;
    }
}

TEST(FormatBitrateTest, PicksTheUnitWithThreeSignificantDigits)
{
    // Rates come in kbit/s, so 0.5 gives 500 bit/s; byte units first divide by 8, so 16 gives 2
    // KiB/s. 999.94 keeps its unit and rounds to three digits, which prints as 1e+03.
    const struct
    {
        double rate;
        bool useByteUnits;
        const char *expected;
    } cases[] = {
        {1500, false, "1.5 Mbit/s"},
        {0.5, false, "500 bit/s"},
        {1, false, "1 kbit/s"},
        {999.94, false, "1e+03 kbit/s"},
        {123456, false, "123 Mbit/s"},
        {2500000, false, "2.5 Gbit/s"},
        {16, true, "2 KiB/s"},
        {4, true, "500 byte/s"},
        {80000, true, "10 MiB/s"},
        {16000000, true, "2 GiB/s"},
        {std::numeric_limits<double>::quiet_NaN(), false, "indeterminable"},
        {std::numeric_limits<double>::quiet_NaN(), true, "indeterminable"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Basalt::formatBitrate(c.rate, c.useByteUnits), c.expected) << c.rate;
    }
}

} // namespace
