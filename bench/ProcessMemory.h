#pragma once

#include <cstdint>

namespace quorlane::bench {

// The process's resident memory from /proc/self/status, in bytes.
struct ResidentMemory {
    std::uint64_t current = 0;  // VmRSS
    std::uint64_t peak = 0;     // VmHWM, the most resident since the start or the last reset
};

ResidentMemory ReadResidentMemory();

// Starts a new peak from the current resident memory (/proc/self/clear_refs); false when
// the system does not allow it.
bool ResetPeakMemory();

} // namespace quorlane::bench
