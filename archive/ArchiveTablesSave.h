#pragma once

#include "archive/ArchiveState.h"

namespace quorlane {

// SaveOfficerSkills and SaveFile_UI as one save: one journal record covering the ranges
// of both tables, one flush of the journal, then the data file's writes, then the
// completion. Cut off anywhere, it is taken back whole: the archive holds both tables'
// changes or neither's. Where a record and the board table share bytes, the table wins,
// as the two saves one after the other would leave it. Throws ArchiveError as they do;
// the state is never changed.
void SaveArchiveTables(const ArchiveState& state);

} // namespace quorlane
