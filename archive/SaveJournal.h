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
};

enum class JournalState {
    None,        // no journal
    Clean,       // no unfinished save
    Unfinished,  // a save that did not finish, matching the data file: it can be taken back
    Mismatch,    // a save that did not finish, not matching the data file: refused
};

struct JournalReport {
    JournalState state = JournalState::None;
    std::optional<JournaledSaveInfo> unfinished;
    std::string problem;                    // for Mismatch: the message to show
    std::vector<JournaledSaveInfo> saves;   // the completed saves, oldest first
};

// Reads the journal and, for an unfinished save, the data file's bytes in its ranges;
// writes nothing. Throws ArchiveError when a file cannot be read.
JournalReport InspectJournal(const std::string& dataPath);

// Puts the data file back as it was before the unfinished save (its bytes checked against
// the journal) and drops that save from the journal; the journal goes once it holds no
// save. Nothing to do without an unfinished save. Throws ArchiveError, having written
// nothing, when the journal does not match the data file; and on any failing call.
void RecoverUnfinishedSave(const std::string& dataPath);

// The save that UndoLastSave takes back: the unfinished one, else the newest completed.
std::optional<JournaledSaveInfo> LastSave(const std::string& dataPath);

// Puts back the bytes of the last save, which must be the one numbered `sequence`, and
// drops it from the journal, so that the one before becomes the last. Refused, writing
// nothing, when the data file no longer holds what that save wrote (its size, or the
// bytes of any of its ranges). Throws ArchiveError.
void UndoLastSave(const std::string& dataPath, std::uint64_t sequence);

} // namespace quorlane
