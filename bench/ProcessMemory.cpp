/*
 * Scans the process's procfs status for its memory figures and asks the kernel to restart the
 * peak.
 */
#include "bench/ProcessMemory.h"

#include <fstream>
#include <string>

namespace quorlane::bench {

ResidentMemory ReadResidentMemory()
{
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (status >> key) {
        if (key == "VmRSS:" || key == "VmHWM:") {
            status >> kilobytes >> unit;
            (key == "VmRSS:" ? memory.current : memory.peak) = kilobytes * 1024;
        }
    }
    return memory;
}

bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Flushes the buffered write, so that a refusal by the system reaches the stream's state
    // before it is returned.
    clear.close();
    return static_cast<bool>(clear);
}

} // namespace quorlane::bench
