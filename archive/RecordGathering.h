#pragma once

// Gathering the skill records of a table into officer order: how the records are read
// (one read of their whole span, a span window by window, or scattered records in
// offset order, neighbours together) and copied into place. The skill table's format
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

// The numbers the gathering is tuned with, chosen by the benchmarks (bench/).
namespace gathering {

// Records whose span is at most this many times their own bytes (plus ReadThroughGap)
// lie together, as a table's do...
inline constexpr std::int64_t DenseSpanFactor = 2;
// ...and up to this span they are read in one read and copied out of it in officer
// order. A larger span is read window by window, in windows of this many bytes, where
// one buffer for all of it would cost new memory on every open.
inline constexpr std::int64_t GatherSpanLimit = std::int64_t{32} << 20;
inline constexpr std::int64_t DenseWindow = std::int64_t{1} << 20;
// Other records are read in offset order in few large reads: neighbours closer than
// this are read together with the bytes between them, which are dropped...
inline constexpr std::int64_t ReadThroughGap = 4096;
// ...as long as one read stays within this many bytes.
inline constexpr std::int64_t MaxReadSpan = std::int64_t{8} << 20;
// Records that lie in no particular order are asked for this many officers ahead of
// their copy, so that the waits for memory overlap.
inline constexpr std::size_t PrefetchAhead = 16;

} // namespace gathering

// Officer indices ordered by where their records lie (by index where they share an
// offset). The offsets must be 0 or more.
std::vector<std::int32_t> ByOffset(const std::vector<OfficerLocator>& locators);

// Every officer's 52-byte record at its locator, read from the open data file into an
// array indexed by officer. `span` is the records' span; every record must lie inside
// the file. A failed read throws the file's ArchiveError; a failed allocation throws
// std::bad_alloc.
SkillArray GatherRecords(CheckedFile& data, const std::vector<OfficerLocator>& locators, const RecordSpan& span);

} // namespace quorlane
