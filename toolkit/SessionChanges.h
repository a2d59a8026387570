#pragma once

#include "archive/ArchiveError.h"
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

// A failed write of a change that could not be taken back at once: the archive may hold
// part of it, and its journal what puts it back at the next open. The message says so.
class ArchiveLeftChanged : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// Applies every change of `list` through the session as one command and writes the
// tables it touches in one save (both tables in one journal record when both change).
// When the save fails, whatever of it reached the data file is taken back at once
// through the journal, and the command in the session with it: the archive holds all of
// the changes or none. CheckChangesFit first. Throws ArchiveError when the archive is as
// it was before (the message says whether it had to be put back), ArchiveLeftChanged
// when putting it back failed too.
void ApplyAndWrite(EditSession& session, const ChangeList& list);

} // namespace quorlane
