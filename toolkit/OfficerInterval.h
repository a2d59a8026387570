#pragma once

#include <cstdint>
#include <string_view>

namespace quorlane {

// Officers first..last, both included.
struct OfficerInterval {
    std::int32_t first = 0;
    std::int32_t last = 0;

    bool contains(std::int32_t officer) const { return officer >= first && officer <= last; }
    friend bool operator==(const OfficerInterval&, const OfficerInterval&) = default;
};

// "A-B" or "A" in decimal, within the table's 0..count-1. Throws ArchiveError with the
// reason otherwise.
OfficerInterval ParseOfficerRange(std::string_view text, std::int32_t count);

// Every officer of a table of `count`.
inline OfficerInterval AllOfficers(std::int32_t count)
{
    return {0, count - 1};
}

} // namespace quorlane
