/*
 * Turns officer selections into runs and tidies lists of runs, so that callers handle ranges
 * instead of single officers. RangesOf yields runs that are already sorted and apart, and
 * NormalizedRanges brings any list into that form. OfficersIn is a plain sum, so it equals the
 * number of distinct officers only when no ranges overlap.
 */
#include "session/SessionTypes.h"

#include <algorithm>

namespace quorlane {

OfficerRanges RangesOf(const std::vector<bool>& selected)
{
    OfficerRanges ranges;
    const auto size = static_cast<std::int32_t>(selected.size());
    std::int32_t officer = 0;
    while (officer < size) {
        if (!selected[static_cast<std::size_t>(officer)]) {
            ++officer;
            continue;
        }
        const std::int32_t first = officer;
        // Runs to the first clear flag or the end, so each run is as long as it can be: flags
        // 0,1,1,0,1 give {1,2} and {4,1}.
        while (officer < size && selected[static_cast<std::size_t>(officer)])
            ++officer;
        ranges.push_back({first, officer - first});
    }
    return ranges;
}

OfficerRanges NormalizedRanges(OfficerRanges ranges)
{
    // Dropped before the join: an empty range lying apart from the others would be pushed as a
    // range of its own.
    std::erase_if(ranges, [](const OfficerRange& range) { return range.count <= 0; });
    std::sort(ranges.begin(), ranges.end(),
              [](const OfficerRange& a, const OfficerRange& b) { return a.first < b.first; });
    OfficerRanges joined;
    for (const OfficerRange& range : ranges) {
        // 64 bits, because first + count can pass the 32-bit limit.
        const std::int64_t end = std::int64_t{range.first} + range.count;
        if (!joined.empty()) {
            OfficerRange& last = joined.back();
            const std::int64_t lastEnd = std::int64_t{last.first} + last.count;
            // Equality joins ranges that only touch: {0,3} and {3,2} become {0,5}. The max keeps
            // an enclosing range whole: {0,10} followed by {2,3} stays {0,10}.
            if (range.first <= lastEnd) {
                last.count = static_cast<std::int32_t>(std::max(lastEnd, end) - last.first);
                continue;
            }
        }
        joined.push_back(range);
    }
    return joined;
}

std::int64_t OfficersIn(const OfficerRanges& ranges)
{
    std::int64_t total = 0;
    for (const OfficerRange& range : ranges)
        total += range.count;
    return total;
}

} // namespace quorlane
