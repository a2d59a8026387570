#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace quorlane::messages {

// The texts of the save journal's errors. Each names the journal or the data file.

// A refused call on the journal: `action` is the verb ("打开", "读取", "写入", ...).
std::string JournalCallFailed(const char* action, const std::string& journalPath, const std::error_code& code);
std::string JournalWriteShort(const std::string& journalPath, std::size_t wanted, std::size_t written);
std::string JournalReadEndedEarly(const std::string& journalPath, std::uint64_t endsAt);

// Said after a failure of a save that happened before the data file was written.
std::string ArchiveUntouched();
// Said after a failure of a save that may have written part of the data file.
std::string JournalCanRestore(const std::string& journalPath);

// Said after a failure to mark a save complete, once the data file was saved in full.
std::string SaveNotMarkedComplete();

// The journal's unfinished save does not belong to the data file as it is now.
std::string JournalSizeMismatch(const std::string& journalPath, const std::string& dataPath, std::uint64_t recorded,
                                std::uint64_t actual);
std::string JournalBytesMismatch(const std::string& journalPath, const std::string& dataPath, std::uint64_t offset);
// The last save can no longer be undone: the data file no longer holds what it wrote.
std::string UndoSizeMismatch(const std::string& dataPath, std::uint64_t recorded, std::uint64_t actual);
std::string UndoBytesMismatch(const std::string& dataPath, std::uint64_t offset);
std::string NothingToUndo(const std::string& dataPath);
std::string JournalChanged(const std::string& journalPath);
std::string JournalDamaged(const std::string& journalPath);
// Said after a failure of an undo that may have written part of the data file.
std::string UndoLeftUnfinished(const std::string& journalPath);
// The record of a save whose undo did not finish no longer holds together.
std::string UndoRecordDamaged(const std::string& journalPath, const std::string& dataPath);

// The journal's name leads to something that is not a journal of its own.
std::string JournalIsLink(const std::string& journalPath);
std::string JournalNotRegular(const std::string& journalPath);
std::string JournalHasOtherNames(const std::string& journalPath, std::uint64_t links);
std::string JournalIsArchiveFile(const std::string& journalPath, const std::string& archivePath);
// A record of the journal could not be held in memory.
std::string JournalOutOfMemory(const std::string& journalPath);

} // namespace quorlane::messages
