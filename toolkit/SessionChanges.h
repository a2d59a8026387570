#pragma once

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"
#include "toolkit/ChangeList.h"

namespace quorlane {

// The changes of `list` as the session applies them: each slot change as it stands, and
// the byte changes of each node gathered into the whole node, starting from what `state`
// holds (a later change of the same byte wins). Nodes in the order they first appear.
// CheckChangesFit first.
ChangeSet SessionChangesOf(const ArchiveState& state, const ChangeList& list);

} // namespace quorlane
