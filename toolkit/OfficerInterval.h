#pragma once

#include <cstddef>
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

// Reads "A-B" or "A" (then A is both ends) with `parse` for each end; whether both ends
// were read and the first is not above the last.
template <typename Number, typename Parse>
bool ReadRangeText(std::string_view text, Parse parse, Number& first, Number& last)
{
    const std::size_t dash = text.find('-');
    const bool parsed = dash == std::string_view::npos
        ? parse(text, first) && (last = first, true)
        : parse(text.substr(0, dash), first) && parse(text.substr(dash + 1), last);
    return parsed && first <= last;
}

// "A-B" or "A" in decimal, within the table's 0..count-1. Throws ArchiveError with the
// reason otherwise.
OfficerInterval ParseOfficerRange(std::string_view text, std::int32_t count);

// Every officer of a table of `count`.
inline OfficerInterval AllOfficers(std::int32_t count)
{
    return {0, count - 1};
}

} // namespace quorlane
