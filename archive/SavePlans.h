#pragma once

#include "archive/ArchiveState.h"
#include "archive/JournaledSave.h"

namespace quorlane {

// What each table's save writes, for JournaledSave. The plans refer to `state`, which
// must outlive them. Throw ArchiveError when the state holds no such table.
SavePlan SkillRecordsPlan(const ArchiveState& state);
SavePlan BoardTablePlan(const ArchiveState& state);

} // namespace quorlane
