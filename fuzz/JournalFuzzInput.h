#pragma once

// One input of the journal fuzz target: a byte of flags, then the journal. Random bytes
// rarely carry sound fingerprints, so the flags can have them made so before use, as a
// forger would:
//   bit 0: every record's fingerprints recomputed (the journal header, each save record's
//          header, its ranges' old-byte fingerprints and its trailing seal, each
//          completion record);
//   bit 1: with bit 0, each range's new-byte fingerprint made that of what the data file
//          holds there, so that an unfinished save matches the file as saved;
//   bit 2: with bit 0, each range's old bytes made what the data file holds there.
// Records are walked as JournalFormat.h lays them out, as far as the bytes go, in both
// parts of a wrapped journal.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/Fingerprint.h"
#include "archive/JournalFormat.h"
#include "archive/LittleEndian.h"

namespace quorlane::fuzz {

// The sound archive beside every journal: the sample generator's with these options.
inline constexpr std::int32_t JournalFuzzOfficers = 12;
inline constexpr std::uint64_t JournalFuzzSeed = 5;

inline void PutFingerprint(std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t from, std::size_t length)
{
    const std::uint64_t value = Fingerprint64({bytes.data() + from, length});
    for (int i = 0; i < 8; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

inline std::uint64_t Get64(const std::uint8_t* p)
{
    return std::uint64_t{ReadUInt32LE(p)} | std::uint64_t{ReadUInt32LE(p + 4)} << 32;
}

// Reseals the records from `at` on, up to `limit`, as far as they are laid out.
inline void ResealRecords(std::vector<std::uint8_t>& j, std::uint8_t flags, std::span<const std::uint8_t> data, std::size_t at, std::size_t limit)
{
    limit = std::min(limit, j.size());
    while (at <= limit && at + DoneRecordSize <= limit) {
        if (IsDoneMagic(j.data() + at) || IsUndoMagic(j.data() + at)) {
            PutFingerprint(j, at + 16, at, 16);
            at += DoneRecordSize;
            continue;
        }
        if (!IsSaveMagic(j.data() + at) || at + SaveHeaderSize > limit)
            break;
        const std::uint64_t ranges = ReadUInt32LE(j.data() + at + 32);
        const std::uint64_t oldLength = Get64(j.data() + at + 40);
        const std::uint64_t tableEnd = at + SaveHeaderSize + ranges * JournalRangeSize;
        std::uint64_t old = tableEnd;
        for (std::uint64_t r = 0; r < ranges && at + SaveHeaderSize + (r + 1) * JournalRangeSize <= limit; ++r) {
            const std::size_t entry = std::size_t(at + SaveHeaderSize + r * JournalRangeSize);
            const std::uint64_t offset = Get64(j.data() + entry);
            const std::uint64_t length = ReadUInt32LE(j.data() + entry + 8);
            const bool inData = offset <= data.size() && length <= data.size() - offset;
            const bool inJournal = old <= limit && length <= limit - old;
            if (inData && inJournal && (flags & 4) != 0)
                std::copy(data.begin() + std::ptrdiff_t(offset), data.begin() + std::ptrdiff_t(offset + length), j.begin() + std::ptrdiff_t(old));
            if (inJournal)
                PutFingerprint(j, entry + 24, std::size_t(old), std::size_t(length));
            if (inData && (flags & 2) != 0) {
                const std::uint64_t value = Fingerprint64(data.subspan(std::size_t(offset), std::size_t(length)));
                for (int i = 0; i < 8; ++i)
                    j[entry + 16 + std::size_t(i)] = std::uint8_t(value >> (8 * i));
            }
            old += length;
        }
        PutFingerprint(j, at + 56, at, 56);
        if (tableEnd > limit || oldLength > limit - tableEnd || SaveTrailerSize > limit - tableEnd - oldLength)
            break;
        const std::size_t trailer = std::size_t(tableEnd + oldLength);
        PutFingerprint(j, trailer, at, std::size_t(tableEnd - at));
        at = trailer + SaveTrailerSize;
    }
}

inline std::vector<std::uint8_t> MakeJournal(std::span<const std::uint8_t> input, std::span<const std::uint8_t> data)
{
    if (input.empty())
        return {};
    const std::uint8_t flags = input[0];
    std::vector<std::uint8_t> j(input.begin() + 1, input.end());
    if ((flags & 1) == 0 || j.size() < JournalHeaderSize)
        return j;
    if (ReadUInt32LE(j.data() + 8) == WrappedJournalVersion && j.size() >= WrappedHeaderSize) {
        // A wrapped journal: its older saves, then the records after its header.
        PutFingerprint(j, 32, 0, 32);
        const std::uint64_t olderStart = Get64(j.data() + 16);
        const std::uint64_t olderEnd = Get64(j.data() + 24);
        if (olderStart < olderEnd && olderEnd <= j.size())
            ResealRecords(j, flags, data, std::size_t(olderStart), std::size_t(olderEnd));
        ResealRecords(j, flags, data, WrappedHeaderSize, olderStart == 0 ? j.size() : std::size_t(std::min<std::uint64_t>(olderStart, j.size())));
        return j;
    }
    PutFingerprint(j, 16, 0, 16);
    ResealRecords(j, flags, data, JournalHeaderSize, j.size());
    return j;
}

} // namespace quorlane::fuzz
