/*
 * Measures the process's memory by scanning the kernel's status text afresh on each call, so a
 * reset peak shows in the next query.
 */
#include "bench/processmemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Bench {

namespace {

// The key carries its colon; the number after it is in KiB, so "VmRSS: 2048 kB" gives 2097152.
std::uint64_t statusValue(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0) {
            std::istringstream value(line.substr(key.size()));
            std::uint64_t kibibytes = 0;
            value >> kibibytes;
            return kibibytes * 1024;
        }
    }
    return 0;
}

} // namespace

std::uint64_t residentSize()
{
    return statusValue("VmRSS:");
}

std::uint64_t peakResidentSize()
{
    return statusValue("VmHWM:");
}

bool resetPeakResidentSize()
{
    // Writing 5 to clear_refs sets the peak back to the current resident size.
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    // Closing flushes the buffered digit, so a refused write shows in the state tested next.
    clearRefs.close();
    return static_cast<bool>(clearRefs);
}

} // namespace Bench
