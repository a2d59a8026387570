#pragma once

// Reading the skill records of a table: the stretches they lie in, each read in one read
// into the buffer the records are kept in, and each officer's place in it. The skill table's format
// and its checks are SkillTable.cpp's; everything here works on locators already made
// absolute and checked to lie inside the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "archive/CheckedFile.h"
#include "archive/SkillRecords.h"

namespace quorlane {

// From the start of the first record to the end of the last.
struct RecordSpan {
    std::int64_t start = std::numeric_limits<std::int64_t>::max();
    std::int64_t end = 0;

    void take(std::int32_t offset)
    {
        start = std::min<std::int64_t>(start, offset);
        end = std::max<std::int64_t>(end, std::int64_t{offset} + OfficerSkillsSize);
    }
    std::int64_t bytes() const { return end - start; }
};

// Officer indices ordered by where their records lie (by index where they share an
// offset). The offsets must be 0 or more.
std::vector<std::int32_t> ByOffset(const LocatorArray& locators);

// Records with a whole page (4096 bytes, counted from the first record) between them that
// holds no record lie in stretches of their own (a locator far from the others); closer
// ones share a stretch with the bytes between them. The save writes each stretch in one
// write: the bytes between records then add less than a page or two to what the flush
// writes out for each gap, where a write of their own costs a system call and a page as
// well. No stretch is larger than StretchLimit: records further apart are then cut into
// runs of touching records, each a stretch of its own.
inline constexpr std::int64_t StretchPage = 4096;
inline constexpr std::int64_t StretchLimit = std::int64_t{256} << 20;

// The stretches of the records at `locators` (whose span is `span`), in increasing
// offset, and the stretch of each officer (empty when there is one stretch).
struct RecordStretches {
    struct Stretch {
        std::int64_t start;
        std::int64_t end;
    };
    std::vector<Stretch> stretches;
    std::vector<std::uint32_t> stretchOf;
};
RecordStretches StretchesOf(const LocatorArray& locators, const RecordSpan& span);

// The skill records at the locators, read from the open data file: each stretch in one
// read into one buffer, kept as the array's (SkillRecords.h). `span` is the records'
// span; every record must lie inside the file. A failed read throws the file's
// ArchiveError; a failed allocation throws std::bad_alloc.
SkillArray GatherRecords(CheckedFile& data, const LocatorArray& locators, const RecordSpan& span);

// Each officer's place in the buffer if the span is read as one stretch (`base` added to
// `places`, modulo 2^32); the lowest and highest offset of the locators it was found
// from; and whether the span is known to be one stretch (no page of it without a record,
// and no larger than StretchLimit). When that is not known, GatherRecords finds the
// stretches.
struct RecordPlaces {
    RecordPlaceArray places;
    std::uint32_t base = 0;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    bool oneRun = false;
};

// The places of the records at `locators`, found in the one pass over them that also
// adds `bias` to every locator's offset (modulo 2^32): the open's pass that makes the
// file's offsets absolute. `lowest` and `highest` are of the offsets before the move, for
// the caller to check that every record lies inside the file before anything else is
// done with the places.
RecordPlaces RebaseAndPlaceRecords(LocatorArray& locators, std::uint32_t bias);

// GatherRecords with the places found already.
SkillArray GatherRecords(CheckedFile& data, const LocatorArray& locators, const RecordSpan& span, RecordPlaces placed);

} // namespace quorlane
