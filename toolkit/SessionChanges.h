#pragma once

#include "archive/ArchiveState.h"
#include "session/EditSession.h"
#include "session/SessionTypes.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeList.h"

namespace quorlane {

// The changes of `list` as the session applies them: each slot change as it stands, and
// the byte changes of each node gathered into the whole node, starting from what `state`
// holds (a later change of the same byte wins). Nodes in the order they first appear.
// CheckChangesFit first.
ChangeSet SessionChangesOf(const ArchiveState& state, const ChangeList& list);

// Opens the archive of `location` in `session` as the main window's open command does,
// and with `boards` reads its board table too. Errors are the core's.
void OpenInSession(EditSession& session, const ArchiveLocation& location, bool boards);

// Applies every change of `list` through the session as one command and writes the
// tables it touches by the session's saves: the skill table, then the board table. When
// the board table cannot be written after the skill table was, the command is taken back
// and the skill table written again as it was, so that the archive holds all of the
// changes or none; the error says which. CheckChangesFit first. Throws ArchiveError.
void ApplyAndWrite(EditSession& session, const ChangeList& list);

} // namespace quorlane
