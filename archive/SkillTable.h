#pragma once

#include <string>

#include "archive/ArchiveState.h"

namespace quorlane {

// The officer skill table is sub-file 9 of the data file.
inline constexpr int SkillTableSubFile = 9;

// Finds the skill table through SubFileStart(9) and reads the officer count and the
// locators (made absolute); sets FirstRecordOffset and gives SkillRecords OfficerCount
// zeroed records. Throws ArchiveError, leaving the state unchanged, when a file cannot
// be read, the count is 0 or less, the locators do not fit in the data file, an offset
// overflows signed 32 bits, or a record does not lie wholly inside the data file.
void LoadSkillTable(ArchiveState& state);

// Reads every officer's 52-byte record at its locator into SkillRecords. Must follow
// LoadSkillTable. Throws ArchiveError, leaving the state unchanged, on a failed read.
void LoadOfficerSkills(ArchiveState& state);

// The open command's load: both loads above for the given paths, with one opening of
// the data file, into arrays of its own that replace the paths, the index, the count,
// the locators and the skill records of `state` only when all of it succeeded. Board
// data is left as it is.
void OpenArchive(ArchiveState& state, const std::string& dataPath, const std::string& indexPath);

// Writes every record of SkillRecords back at its locator, in officer order as far as
// the result goes (of two officers sharing bytes, the higher index wins), after making
// the data file writable. Writes no byte outside the records, never past the file's end,
// and flushes before returning. Throws ArchiveError on any failure, including a short
// write; the state is never changed.
void SaveOfficerSkills(const ArchiveState& state);

} // namespace quorlane
