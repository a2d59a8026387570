#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive/CheckedFile.h"
#include "archive/JournalFormat.h"
#include "archive/LargeBytes.h"

namespace quorlane {

// Bytes that a save fills itself before it reads them, so never zeroed first (in huge
// pages where they are many: LargeBytes.h).
class SaveBytes {
public:
    SaveBytes() = default;
    explicit SaveBytes(std::size_t size) : data_(AllocateLargeBytes(size)), size_(size) {}

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    operator std::span<std::uint8_t>() { return {data_.get(), size_}; }
    operator std::span<const std::uint8_t>() const { return {data_.get(), size_}; }

private:
    LargeBytes data_;
    std::size_t size_ = 0;
};

// One stretch of the data file that a save writes in one write.
struct SavePiece {
    std::uint64_t offset = 0;
    SaveBytes current;                          // what the data file holds there now
    std::span<const std::uint8_t> replacement;  // what the save writes there, as long
    SaveBytes image;                            // the replacement's bytes, when the piece owns them
};

// How many completed saves the journal keeps for undoing, and how many bytes of them...
inline constexpr std::size_t JournalMaxSaves = 10;
inline constexpr std::uint64_t JournalMaxBytes = std::uint64_t{64} << 20;
// ...and, when a save would go over either, how many of the newest it keeps together
// with that save (the oldest are dropped, the saves kept left where they lie: the journal
// wraps round, JournalFormat.h). Where a wrapped journal has no room left for a save, as
// many of the oldest go as make room, never leaving fewer than these.
inline constexpr std::size_t JournalKeptSaves = 5;
inline constexpr std::uint64_t JournalKeptBytes = std::uint64_t{32} << 20;

struct SavePlan {
    // Throws ArchiveError, before anything is read or written, when what is to be saved
    // does not fit the data file of this length.
    std::function<void(std::uint64_t length)> check;
    // Reads the current bytes of every piece and says what goes there: pieces in
    // increasing offset, none overlapping.
    std::function<std::vector<SavePiece>(CheckedFile& data, std::uint64_t length)> pieces;
    // Throws ArchiveError, before anything is written, when the pieces' current bytes are
    // not a table this program loaded or saved (another program wrote it since); else
    // takes note of what the pieces will hold (TableFingerprints.h). It may point a
    // piece's replacement at other bytes of the same length (the bytes between records
    // as the file holds them now).
    std::function<void(std::span<SavePiece> pieces)> checkUnchanged;
};

// A save through the journal, holding the archive's lock (ArchiveLock.h) throughout:
// makes the data file writable and opens it; opens the journal, where an unfinished save
// left by an earlier failure is first taken back, and an unfinished undo finished
// (refused when it does not match the data file); records every range that changes with
// the bytes it holds now, flushes the journal; writes each piece in one write, flushes
// and closes the data file; marks the save complete (a mark the next save's flush, or the
// system, takes to the disk: lost in a crash, it makes the save look unfinished, and
// taking it back leaves the archive as before it). A save that changes nothing writes
// the pieces and records nothing. A table another program changed since this one loaded
// or saved it is refused before anything is written. Throws ArchiveError; its message
// says whether the data file was touched.
// Its steps, each with its contract, are the functions of JournaledSave.cpp.
void JournaledSave(const std::string& dataPath, SaveKind kind, const SavePlan& plan);

} // namespace quorlane
