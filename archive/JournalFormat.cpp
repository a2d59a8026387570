/*
 * Converts the journal's headers, save records and marks between structs and little-endian bytes,
 * without doing any file access. Each header and mark ends in a fingerprint of the bytes before
 * it, so encoders fill the fields first and seal last, and decoders return nullopt when magic,
 * fingerprint or fixed fields disagree. A scan picks the decoder by a record's magic, then sizes a
 * save record from its decoded header. The functions share no state beyond the constant magics.
 */
#include "archive/JournalFormat.h"

#include <cstring>
#include <limits>

#include "archive/Fingerprint.h"

namespace quorlane {

namespace {

constexpr std::uint8_t FileMagic[8] = {'Q', 'L', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr std::uint8_t SaveMagic[4] = {'S', 'A', 'V', 'E'};
constexpr std::uint8_t DoneMagic[4] = {'D', 'O', 'N', 'E'};
constexpr std::uint8_t UndoMagic[4] = {'U', 'N', 'D', 'O'};

void put32(std::uint8_t* p, std::uint32_t value)
{
    // The lowest byte goes first whatever the machine's byte order: 0x0102 is stored as 02 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put64(std::uint8_t* p, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* p)
{
    std::uint32_t value = 0;
    // Starting at the highest byte lets each shift make room for the next lower one, undoing
    // put32.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

std::uint64_t get64(const std::uint8_t* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

std::uint64_t fingerprintOf(const std::uint8_t* p, std::size_t length)
{
    return Fingerprint64({p, length});
}

} // namespace

// For 2 ranges the old bytes must number 2 to 1024, so 600 gives the header, two range entries,
// 600 bytes and the trailer. A 32-bit count times 512 stays far below 64 bits, so the sum cannot
// overflow.
std::optional<std::uint64_t> SaveHeader::recordSize() const
{
    // A range holds 1 to 512 bytes; anything else is no record this program wrote.
    if (rangeCount == 0 || oldLength < rangeCount || oldLength > std::uint64_t{rangeCount} * JournalSectorSize)
        return std::nullopt;
    return SaveHeaderSize + std::uint64_t{rangeCount} * JournalRangeSize + oldLength + SaveTrailerSize;
}

std::array<std::uint8_t, JournalHeaderSize> EncodeJournalHeader()
{
    std::array<std::uint8_t, JournalHeaderSize> bytes{};
    std::memcpy(bytes.data(), FileMagic, 8);
    put32(bytes.data() + 8, JournalVersion);
    put32(bytes.data() + 12, JournalHeaderSize);
    // Sealed last, since the fingerprint covers the 16 bytes filled in above.
    put64(bytes.data() + 16, fingerprintOf(bytes.data(), 16));
    return bytes;
}

bool JournalHeaderSound(std::span<const std::uint8_t, JournalHeaderSize> bytes)
{
    return std::memcmp(bytes.data(), FileMagic, 8) == 0 && get32(bytes.data() + 8) == JournalVersion
        && get32(bytes.data() + 12) == JournalHeaderSize && get64(bytes.data() + 16) == fingerprintOf(bytes.data(), 16);
}

std::array<std::uint8_t, WrappedHeaderSize> EncodeWrappedHeader(std::uint64_t olderStart, std::uint64_t olderEnd)
{
    std::array<std::uint8_t, WrappedHeaderSize> bytes{};
    std::memcpy(bytes.data(), FileMagic, 8);
    put32(bytes.data() + 8, WrappedJournalVersion);
    put32(bytes.data() + 12, WrappedHeaderSize);
    put64(bytes.data() + 16, olderStart);
    put64(bytes.data() + 24, olderEnd);
    put64(bytes.data() + 32, fingerprintOf(bytes.data(), 32));
    return bytes;
}

// Tries the unwrapped header first, which needs fewer bytes, so a short journal can still be
// recognised. The bounds of the older saves are not compared with the file's length here;
// scanJournal does that.
std::optional<JournalLayout> DecodeJournalHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= JournalHeaderSize && JournalHeaderSound(bytes.first<JournalHeaderSize>()))
        return JournalLayout{};
    if (bytes.size() < WrappedHeaderSize || std::memcmp(bytes.data(), FileMagic, 8) != 0
        || get32(bytes.data() + 8) != WrappedJournalVersion || get32(bytes.data() + 12) != WrappedHeaderSize
        || get64(bytes.data() + 32) != fingerprintOf(bytes.data(), 32))
        return std::nullopt;
    JournalLayout layout;
    layout.recordsStart = WrappedHeaderSize;
    layout.olderStart = get64(bytes.data() + 16);
    layout.olderEnd = get64(bytes.data() + 24);
    // Two zeros mean that there are no older saves. Otherwise their range must lie past the header
    // and not be empty: a start and end both at 4096 are refused.
    const bool none = layout.olderStart == 0 && layout.olderEnd == 0;
    if (!none && (layout.olderStart < WrappedHeaderSize || layout.olderEnd <= layout.olderStart))
        return std::nullopt;
    return layout;
}

void EncodeSaveHeader(const SaveHeader& header, std::span<std::uint8_t, SaveHeaderSize> out)
{
    std::uint8_t* p = out.data();
    // Clears the gaps at 36 and 48, which no field fills and DecodeSaveHeader requires to be zero;
    // the fingerprint covers them too.
    std::memset(p, 0, SaveHeaderSize);
    std::memcpy(p, SaveMagic, 4);
    put32(p + 4, static_cast<std::uint32_t>(header.kind));
    put64(p + 8, header.sequence);
    put64(p + 16, static_cast<std::uint64_t>(header.time));
    put64(p + 24, header.dataSize);
    put32(p + 32, header.rangeCount);
    put64(p + 40, header.oldLength);
    put64(p + 56, fingerprintOf(p, 56));
}

std::optional<SaveHeader> DecodeSaveHeader(std::span<const std::uint8_t, SaveHeaderSize> bytes)
{
    const std::uint8_t* p = bytes.data();
    // The magic and fingerprint are tested before any field is used, so a torn header yields no
    // kind or length.
    if (!IsSaveMagic(p) || get64(p + 56) != fingerprintOf(p, 56) || get32(p + 36) != 0 || get64(p + 48) != 0)
        return std::nullopt;
    const std::uint32_t kind = get32(p + 4);
    if (kind != static_cast<std::uint32_t>(SaveKind::SkillRecords) && kind != static_cast<std::uint32_t>(SaveKind::BoardTable)
        && kind != static_cast<std::uint32_t>(SaveKind::SkillRecordsAndBoardTable))
        return std::nullopt;
    SaveHeader header;
    header.kind = static_cast<SaveKind>(kind);
    header.sequence = get64(p + 8);
    header.time = static_cast<std::int64_t>(get64(p + 16));
    header.dataSize = get64(p + 24);
    header.rangeCount = get32(p + 32);
    header.oldLength = get64(p + 40);
    // Guarantees that recordSize() has a value for every header returned, which scanJournal relies
    // on when it dereferences it unchecked.
    if (!header.recordSize())
        return std::nullopt;
    return header;
}

void EncodeRange(const JournalRange& range, std::uint8_t* out)
{
    put64(out, range.offset);
    put32(out + 8, range.length);
    put32(out + 12, 0);
    put64(out + 16, range.newFingerprint);
    put64(out + 24, range.oldFingerprint);
}

// Checks nothing and skips the zero word at 12; loadSave tests the offset, length and old
// fingerprint against the header and the old bytes.
JournalRange DecodeRange(const std::uint8_t* bytes)
{
    return {get64(bytes), get32(bytes + 8), get64(bytes + 16), get64(bytes + 24)};
}

namespace {

// The bytes the trailing fingerprint covers: the header and the ranges.
std::size_t sealedLength(const std::uint8_t* record)
{
    // The count is read from the raw header at offset 32, so the record must hold at least a whole
    // header. The old bytes are left out, as each range carries its own fingerprint of them.
    return SaveHeaderSize + std::size_t(get32(record + 32)) * JournalRangeSize;
}

} // namespace

// Must be given exactly the header and range table, without old bytes, or SaveRecordSealed will
// not find the same value.
std::uint64_t SaveRecordSeal(std::span<const std::uint8_t> headerAndRanges)
{
    return fingerprintOf(headerAndRanges.data(), headerAndRanges.size());
}

bool SaveRecordSealed(std::span<const std::uint8_t> record)
{
    // The size test comes first: it keeps the read of the range count inside the record and the
    // subtraction from wrapping below zero. The second test keeps a large count from reaching past
    // the end.
    if (record.size() < SaveHeaderSize + SaveTrailerSize || sealedLength(record.data()) > record.size() - SaveTrailerSize)
        return false;
    return get64(record.data() + record.size() - SaveTrailerSize) == fingerprintOf(record.data(), sealedLength(record.data()));
}

namespace {

// A completion or undo record: its magic, 0, the save's number and a fingerprint.
std::array<std::uint8_t, DoneRecordSize> markRecord(const std::uint8_t* magic, std::uint64_t sequence)
{
    std::array<std::uint8_t, DoneRecordSize> bytes{};
    std::memcpy(bytes.data(), magic, 4);
    put64(bytes.data() + 8, sequence);
    put64(bytes.data() + 16, fingerprintOf(bytes.data(), 16));
    return bytes;
}

// Gives the save's number only from an intact mark. The caller still has to match it to the last
// entry, as scanJournal does, because a mark with another number belongs to a different save.
std::optional<std::uint64_t> markSequence(const std::uint8_t* magic, const std::uint8_t* p)
{
    if (std::memcmp(p, magic, 4) != 0 || get32(p + 4) != 0 || get64(p + 16) != fingerprintOf(p, 16))
        return std::nullopt;
    return get64(p + 8);
}

} // namespace

std::array<std::uint8_t, DoneRecordSize> EncodeDone(std::uint64_t sequence)
{
    return markRecord(DoneMagic, sequence);
}

std::optional<std::uint64_t> DecodeDone(std::span<const std::uint8_t, DoneRecordSize> bytes)
{
    return markSequence(DoneMagic, bytes.data());
}

std::array<std::uint8_t, UndoRecordSize> EncodeUndo(std::uint64_t sequence)
{
    return markRecord(UndoMagic, sequence);
}

std::optional<std::uint64_t> DecodeUndo(std::span<const std::uint8_t, UndoRecordSize> bytes)
{
    return markSequence(UndoMagic, bytes.data());
}

bool IsSaveMagic(const std::uint8_t* bytes)
{
    return std::memcmp(bytes, SaveMagic, 4) == 0;
}

// Looks at four bytes only, enough to choose a decoder but no proof that the record is whole.
// DropLastEntry zeroes these bytes to make a record unreadable.
bool IsDoneMagic(const std::uint8_t* bytes)
{
    return std::memcmp(bytes, DoneMagic, 4) == 0;
}

bool IsUndoMagic(const std::uint8_t* bytes)
{
    return std::memcmp(bytes, UndoMagic, 4) == 0;
}

} // namespace quorlane
