#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "session/SessionTypes.h"

namespace quorlane {

// A set of officers kept in whichever of two forms is smaller: its ranges (8 bytes each),
// or one bit for every officer from its first to its last. A block of rows is one range;
// rows picked one by one from a large table cost a bit each, not eight bytes.
class OfficerSet {
public:
    OfficerSet() = default;
    // `ranges` normalised (sorted, apart, none empty).
    explicit OfficerSet(const OfficerRanges& ranges);
    // The officers `first` + i for every bit i set in `bits` (bit i of word i / 64), made
    // in one pass over the words and kept in the smaller form; no range list is made on
    // the way. `first` must not be negative.
    static OfficerSet FromBits(std::int32_t first, std::vector<std::uint64_t> bits);

    // Calls run(first, count) for each run of officers, in officer order.
    template <typename Run>
    void forEachRun(Run run) const
    {
        if (bits_.empty()) {
            for (const OfficerRange& range : ranges_)
                run(range.first, range.count);
            return;
        }
        for (std::int64_t at = nextSet(0); at < span_;) {
            const std::int64_t end = nextClear(at);
            run(static_cast<std::int32_t>(base_ + at), static_cast<std::int32_t>(end - at));
            at = nextSet(end);
        }
    }

    OfficerRanges ranges() const;
    std::int64_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The first officer and the last one; both -1 for an empty set.
    std::int64_t first() const;
    std::int64_t last() const;
    // The bytes it holds beyond its own size.
    std::size_t heldBytes() const;

private:
    std::int64_t nextSet(std::int64_t from) const;
    std::int64_t nextClear(std::int64_t from) const;

    OfficerRanges ranges_;            // the ranges, unless the bits are smaller
    std::vector<std::uint64_t> bits_;  // bit i: officer base_ + i
    std::int64_t base_ = 0;
    std::int64_t span_ = 0;
    std::int64_t count_ = 0;
};

} // namespace quorlane
