#pragma once

#include "archive/ArchiveState.h"

namespace quorlane {

// The skill board table is sub-file 17 of the data file.
inline constexpr int BoardTableSubFile = 17;

// Sets BoardTableStart to SubFileStart(17), reading the index file afresh.
// Throws ArchiveError, leaving the state unchanged, as SubFileStart does.
void LocateBoardTable(ArchiveState& state);

// Replaces BoardRecords by OfficerCount boards read in one block at BoardTableStart.
// Throws ArchiveError, leaving the state unchanged, when the table does not lie wholly
// inside the data file, OfficerCount is 0 or less, or the read fails.
void LoadBoards(ArchiveState& state);

// Writes the whole of BoardRecords in one block at BoardTableStart after making the data
// file writable; flushes before returning. Never writes past the file's end. Throws
// ArchiveError on any failure, including a short write; the state is never changed.
void SaveFile_UI(const ArchiveState& state);

} // namespace quorlane
