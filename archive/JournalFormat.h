#pragma once

// The save journal: one file beside the data file, named after it with ".journal" added
// ("LINKDATA.BIN.journal"). Every save writes into it, and flushes it, before the first
// byte of the data file changes: the bytes each range it changes holds now. Once the
// data file is flushed and closed, the save is marked complete. A save cut off anywhere
// can so be taken back at the next open, and the last completed saves (the newest 10 at
// most, 64 MiB together) can be undone one after the other.
//
// All numbers are little-endian, offsets 0-based. Fingerprints are Fingerprint64 of the
// bytes named. The file is a header, then records back to back:
//
// Header, 24 bytes:
//   0  8  magic "QLJOURNL"
//   8  4  version, 1
//  12  4  header size, 24
//  16  8  fingerprint of bytes 0..15
//
// A journal whose records wrapped round to its start (written when the oldest saves are
// dropped, instead of copying the kept ones to the front) has this header instead, 40
// bytes:
//   0  8  magic "QLJOURNL"
//   8  4  version, 2
//  12  4  header size, 40
//  16  8  where the older saves begin (0: none)
//  24  8  where they end (0: none)
//  32  8  fingerprint of bytes 0..31
// The records are then those from "begin" to "end", oldest first, followed by those from
// byte 40 on, which end at or before "begin" (or, without older saves, go on as in a
// journal of version 1). Each part is read as below, the second going on from the first.
//
// Save record ("SAVE"), 64 + 32 x ranges + old bytes + 8 bytes:
//   0  4  magic "SAVE"
//   4  4  what was saved: 1 the skill records, 2 the board table, 3 both in one save
//         (its ranges those of the records and of the table together)
//   8  8  sequence number, higher than every record's before it
//  16  8  when the save began, seconds since 1970-01-01 UTC (signed)
//  24  8  the data file's size
//  32  4  number of ranges
//  36  4  0
//  40  8  old bytes: the sum of the ranges' lengths
//  48  8  0
//  56  8  fingerprint of bytes 0..55
//  64     the ranges, 32 bytes each, in increasing offset, none overlapping, none
//         crossing a multiple of 512 in the data file:
//           0 8 offset in the data file, 8 4 length (1..512), 12 4 0,
//           16 8 fingerprint of the bytes the save writes there,
//           24 8 fingerprint of the bytes there before the save (its old bytes)
//   ...   the old bytes of every range, in the order of the ranges
//   end-8 8  fingerprint of the record's header and ranges (bytes 0 to 64 + 32 x ranges)
//
// Completion record ("DONE"), 24 bytes, right after the save record it completes:
//   0  4  magic "DONE"
//   4  4  0
//   8  8  the sequence number of that save
//  16  8  fingerprint of bytes 0..15
//
// Undo record ("UNDO"), 24 bytes, right after the completion record of the newest save
// (at byte 40 when that record ends the older saves of a wrapped journal),
// written and flushed before an undo of that save writes the data file:
//   0  4  magic "UNDO"
//   4  4  0
//   8  8  the sequence number of that save
//  16  8  fingerprint of bytes 0..15
// Once the data file holds the save's old bytes again and is flushed, the save, its
// completion and this record leave the journal together (it is cut short before the save
// record, or removed when nothing is left; in a wrapped journal the three lose their
// magic instead, and when the save was the newest of the older saves the header makes
// them end before it). An unfinished save taken back leaves the same way. Found at open, or by any save or undo, the
// undo is unfinished: each range holds the save's bytes or its old bytes, and the undo is
// finished by putting the old bytes back, as for an unfinished save. Nothing follows it.
// A journal without one reads as it always did.
//
// Reading stops at the first record that is not whole and sound, or that does not follow
// the one before (a save record with a number not above the last one's, a completion
// record of another save): a journal torn by a crash is read up to the tear, and what
// lies beyond the last sound record (older records a rewrite of the journal left behind,
// no more than 64 MiB of them) is written over by the next saves. Since the journal is
// flushed before the data file is written, a tear always lies in a save that had not yet
// written the data file. A save record without its completion record is an unfinished
// save: the data file may hold its old bytes, its new bytes, or some of each, range by
// range (a range never crosses a sector, the unit a disk writes whole).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quorlane {

enum class SaveKind : std::uint32_t { SkillRecords = 1, BoardTable = 2, SkillRecordsAndBoardTable = 3 };

inline constexpr std::size_t JournalHeaderSize = 24;
inline constexpr std::size_t SaveHeaderSize = 64;
inline constexpr std::size_t JournalRangeSize = 32;
inline constexpr std::size_t SaveTrailerSize = 8;
inline constexpr std::size_t DoneRecordSize = 24;
inline constexpr std::size_t UndoRecordSize = 24;
inline constexpr std::uint32_t JournalVersion = 1;
inline constexpr std::size_t WrappedHeaderSize = 40;
inline constexpr std::uint32_t WrappedJournalVersion = 2;
// No range crosses a multiple of this in the data file.
inline constexpr std::uint64_t JournalSectorSize = 512;

struct JournalRange {
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint64_t newFingerprint = 0;
    std::uint64_t oldFingerprint = 0;
};

struct SaveHeader {
    SaveKind kind = SaveKind::SkillRecords;
    std::uint64_t sequence = 0;
    std::int64_t time = 0;
    std::uint64_t dataSize = 0;
    std::uint32_t rangeCount = 0;
    std::uint64_t oldLength = 0;

    // The whole record's size; nullopt when the counts cannot be those of a real record.
    std::optional<std::uint64_t> recordSize() const;
};

std::array<std::uint8_t, JournalHeaderSize> EncodeJournalHeader();
bool JournalHeaderSound(std::span<const std::uint8_t, JournalHeaderSize> bytes);

// Where a journal's records lie, as its header says.
struct JournalLayout {
    std::uint64_t recordsStart = JournalHeaderSize;  // the first record after the header
    std::uint64_t olderStart = 0;                    // the older saves of a wrapped journal,
    std::uint64_t olderEnd = 0;                      // read first; 0 and 0 when none
    bool wrapped() const { return olderEnd != 0; }
};

std::array<std::uint8_t, WrappedHeaderSize> EncodeWrappedHeader(std::uint64_t olderStart, std::uint64_t olderEnd);
// The layout of a sound header of either version at the start of `bytes` (the file's
// first 40 bytes, or all of it when shorter).
std::optional<JournalLayout> DecodeJournalHeader(std::span<const std::uint8_t> bytes);

void EncodeSaveHeader(const SaveHeader& header, std::span<std::uint8_t, SaveHeaderSize> out);
// The header at `bytes`, when it starts with "SAVE" and its fingerprint holds.
std::optional<SaveHeader> DecodeSaveHeader(std::span<const std::uint8_t, SaveHeaderSize> bytes);

void EncodeRange(const JournalRange& range, std::uint8_t* out);
JournalRange DecodeRange(const std::uint8_t* bytes);

// The trailing fingerprint of a save record, from its header and ranges; whether a whole
// record carries it (its old bytes are checked range by range against theirs).
std::uint64_t SaveRecordSeal(std::span<const std::uint8_t> headerAndRanges);
bool SaveRecordSealed(std::span<const std::uint8_t> record);

std::array<std::uint8_t, DoneRecordSize> EncodeDone(std::uint64_t sequence);
// The sequence number of a sound completion record.
std::optional<std::uint64_t> DecodeDone(std::span<const std::uint8_t, DoneRecordSize> bytes);

std::array<std::uint8_t, UndoRecordSize> EncodeUndo(std::uint64_t sequence);
// The sequence number of the save a sound undo record takes back.
std::optional<std::uint64_t> DecodeUndo(std::span<const std::uint8_t, UndoRecordSize> bytes);

// Whether these 4 bytes begin a save record, a completion record or an undo record.
bool IsSaveMagic(const std::uint8_t* bytes);
bool IsDoneMagic(const std::uint8_t* bytes);
bool IsUndoMagic(const std::uint8_t* bytes);

} // namespace quorlane
