#pragma once

#include <cstdint>

#include "archive/ArchiveState.h"
#include "archive/IndexEntry.h"

namespace quorlane {

// The bytes the sub-file occupies in the data file: StoredSize when it is not 0,
// otherwise Size rounded up to a whole number of 2048-byte granules.
// Throws ArchiveError when the result does not fit a signed 32-bit value.
std::int32_t SubFileExtent(const IndexEntry& entry);

// The offset of sub-file n in the data file: the sum of the extents of records 0..n-1.
// Reads the index file at state.IndexPath afresh into state.IndexEntries first (left
// unchanged when the read fails). Throws ArchiveError when the index file cannot be
// read, holds fewer than n records, or the sum overflows signed 32 bits.
std::int32_t SubFileStart(ArchiveState& state, int n);

} // namespace quorlane
