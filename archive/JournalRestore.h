#pragma once

#include <cstdint>
#include <optional>

#include "archive/CheckedFile.h"
#include "archive/JournalFile.h"

namespace quorlane {

// Whether the data file's bytes may still be those of a save's journal: each range must
// hold what the save wrote there or, when `beforeAllowed`, what it held before. Returns
// the offset of the first range that holds neither; nullopt when every range agrees.
// The caller checks the size first.
std::optional<std::uint64_t> FirstForeignRange(CheckedFile& data, const LoadedSave& save, bool beforeAllowed);

// Puts the old bytes of every range back, reading and writing a few neighbouring ranges
// at a time (the bytes between them written back with the values they hold).
void WriteOldBytes(CheckedFile& data, const LoadedSave& save);

} // namespace quorlane
