#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/IndexEntry.h"

namespace quorlane {

// The two steps of SubFileStart, apart, so that a load can read the index into its own
// copy and take it over only when everything else succeeded too.

// Reads the index file at `path` afresh: IndexRecordCount entries, those beyond the
// file's end zero. Throws ArchiveError when the file cannot be read or holds fewer than
// `recordsNeeded` whole records.
std::vector<IndexEntry> ReadIndexFile(const std::string& path, int recordsNeeded);

// The offset of sub-file n: the extents of entries 0..n-1 summed in signed 32 bits.
// Throws ArchiveError naming the index file at `path` on an overflow.
std::int32_t SumOfExtents(const std::vector<IndexEntry>& entries, int n, const std::string& path);

} // namespace quorlane
