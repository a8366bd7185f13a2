#pragma once

#include <cstdint>

namespace Bench {

// The process's resident memory as Linux reports it in /proc/self/status, in bytes (0 when unknown).
std::uint64_t residentSize();
// The highest resident size since the start or the last resetPeakResidentSize.
std::uint64_t peakResidentSize();
// Starts a new peak at the current resident size; false when the kernel does not allow it.
bool resetPeakResidentSize();

} // namespace Bench
