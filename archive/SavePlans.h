#pragma once

#include "archive/ArchiveState.h"
#include "archive/JournaledSave.h"

namespace quorlane {

// What each table's save writes, for JournaledSave. The plans refer to `state`, which
// must outlive them. Throw ArchiveError when the state holds no such table.
SavePlan SkillRecordsPlan(const ArchiveState& state);
SavePlan BoardTablePlan(const ArchiveState& state);

// Whether the loaded board table lies, wholly or in part, between the first byte of the
// skill records and the last: only in archives built so, where a save of either table may
// also change bytes that the other's save reads (the skill save writes back the bytes
// between its records as it read them).
bool SkillSpanOverlapsBoardTable(const ArchiveState& state);

} // namespace quorlane
