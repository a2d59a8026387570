#pragma once

#include <cstddef>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/TextOutput.h"

namespace quorlane {

// The structural faults (archive/BoardFaults.h) of the boards of the officers in
// `range`, skill ids above 65 included, as a report: text for a player, or JSON:
//   {"format":"quorlane-skills-check","version":1,"edition":"jp","findings":[
//   {"officer":3,"slot":5,"kind":"self-link","byte":2,"text":"第 3 个需要技能是本技能自己"},
//   …
//   ],"officersChecked":N,"officersWithFindings":M}
// ("other", "byte" and "value" only where the kind has them). Returns the number of
// findings. The state's boards must be loaded.
std::size_t WriteCheckReport(TextOutput& out, const ArchiveState& state, Edition edition, OfficerInterval range, bool json);

} // namespace quorlane
