#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/JournalFormat.h"

namespace quorlane {

// The save journal beside a data file (JournalFormat.h), as the open command and the
// undo of the last save see it. Every function takes the data file's path and reaches
// the files through the current FileAccess.

// One save the journal holds.
struct JournaledSaveInfo {
    SaveKind kind = SaveKind::SkillRecords;
    std::uint64_t sequence = 0;
    std::int64_t time = 0;        // when it began, seconds since 1970-01-01 UTC
    std::uint64_t oldBytes = 0;   // the bytes it changed
    bool complete = false;
    // Completed, and an undo of it began but did not finish (the process died, a call
    // failed): the data file may hold its bytes or its old bytes, range by range. Such a
    // save is reported as unfinished and is finished like one, back to before it.
    bool undoing = false;
};

enum class JournalState {
    None,        // no journal
    Clean,       // no unfinished save
    Unfinished,  // a save, or the undo of one, that did not finish, matching the data file: it
                 // can be taken back (see JournalReport::unfinished, and its `undoing`)
    Mismatch,    // the same, not matching the data file (or its record damaged): refused
};

struct JournalReport {
    JournalState state = JournalState::None;
    std::optional<JournaledSaveInfo> unfinished;  // with `undoing` when an undo of it is unfinished
    std::string problem;                    // for Mismatch: the message to show
    std::vector<JournaledSaveInfo> saves;   // the completed saves not being undone, oldest first
};

// Reads the journal and, for an unfinished save, the data file's bytes in its ranges;
// writes nothing. Holds the archive's lock meanwhile, so that another program's save in
// progress is waited for (ArchiveLock.h) instead of being reported unfinished. Throws
// ArchiveError when a file cannot be read or the lock is not had in time.
JournalReport InspectJournal(const std::string& dataPath);

// Puts the data file back as it was before the unfinished save, or finishes the unfinished
// undo of one (its bytes checked against the journal: old or new in each range), and
// drops that save from the journal; the journal goes once it holds no save. Nothing to do
// without either. Cut off anywhere, it can be run again. Throws ArchiveError, having
// written nothing, when the journal does not match the data file; and on any failing call.
void RecoverUnfinishedSave(const std::string& dataPath);

// The save that UndoLastSave takes back: the unfinished one, else the newest completed.
std::optional<JournaledSaveInfo> LastSave(const std::string& dataPath);

// Puts back the bytes of the last save, which must be the one numbered `sequence`, and
// drops it from the journal, so that the one before becomes the last. A journaled step of
// its own: the journal records (flushed) that the save is being undone before the data
// file is written, and the save leaves it once the data file is flushed; cut off between,
// the next open, save or undo finishes it. Refused, writing nothing, when the data file
// no longer holds what a completed save wrote (its size, or the bytes of any of its
// ranges); an unfinished save or undo is finished, its ranges old or new. Throws
// ArchiveError.
void UndoLastSave(const std::string& dataPath, std::uint64_t sequence);

} // namespace quorlane
