#include "archive/JournaledSave.h"

#include <array>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>

#include "archive/ArchiveError.h"
#include "archive/ArchiveLock.h"
#include "archive/ChangedWords.h"
#include "archive/Fingerprint.h"
#include "archive/JournalFile.h"
#include "archive/JournalMessages.h"
#include "archive/JournalRestore.h"

namespace quorlane {

namespace {

// Changed bytes closer than this go into one range, the unchanged ones between them
// with them: a range's entry in the journal costs about as much.
constexpr std::size_t MergeGap = 24;

std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

// What a save changes: the ranges where the pieces' replacements differ from what the
// file holds, none crossing a sector, and their old bytes one after the other, with room
// for the record's trailing fingerprint after them. Both are gathered in one pass over
// the pieces, each range's bytes taken while they are at hand.
//
// The old bytes stay where they are, in the pieces' current bytes, as runs of adjacent
// ranges: a copy the size of the stretches would be new memory to fill at every save.
// Runs of StagedOldBytes or more go to the journal a write each; smaller ones, with the
// record's head and seal, through a buffer of that size (writeRecord).
struct Changes {
    std::vector<JournalRange> ranges;
    std::vector<std::span<const std::uint8_t>> runs;  // the old bytes, in order
    std::uint64_t oldLength = 0;
    std::array<std::uint8_t, SaveTrailerSize> seal{};  // after the runs

    // The last ranges taken, still to be fingerprinted: a few at once go side by side.
    static constexpr std::size_t Batch = 8;
    std::array<FingerprintPairInput, Batch> unfingerprinted{};
    std::size_t waiting = 0;

    // Fingerprints the ranges still waiting.
    void fingerprintWaiting()
    {
        std::array<FingerprintPair, Batch> pairs;
        Fingerprint64Pairs(std::span(unfingerprinted.data(), waiting), pairs.data());
        for (std::size_t k = 0; k < waiting; ++k) {
            JournalRange& range = ranges[ranges.size() - waiting + k];
            range.newFingerprint = pairs[k].first;
            range.oldFingerprint = pairs[k].second;
        }
        waiting = 0;
    }
};

constexpr std::size_t StagedOldBytes = std::size_t{1} << 20;

// Where the sector holding the piece's byte `at` ends, as an offset in the piece.
std::size_t sectorEndIn(const SavePiece& piece, std::size_t at)
{
    const std::uint64_t offset = piece.offset + at;
    return std::size_t((offset / JournalSectorSize + 1) * JournalSectorSize - piece.offset);
}

// Takes the bytes `from` to `to` of the piece as ranges, cut at the sectors' ends.
void takeRanges(Changes& changes, const SavePiece& piece, std::size_t from, std::size_t to)
{
    while (from < to) {
        const std::size_t length = std::min(to, sectorEndIn(piece, from)) - from;
        const std::span<const std::uint8_t> old(piece.current.data() + from, length);
        changes.ranges.push_back({piece.offset + from, std::uint32_t(length), 0, 0});
        changes.unfingerprinted[changes.waiting++] = {piece.replacement.data() + from, old.data(), length};
        if (changes.waiting == Changes::Batch)
            changes.fingerprintWaiting();
        if (!changes.runs.empty() && changes.runs.back().data() + changes.runs.back().size() == old.data())
            changes.runs.back() = {changes.runs.back().data(), changes.runs.back().size() + length};
        else
            changes.runs.push_back(old);
        changes.oldLength += length;
        from += length;
    }
}

Changes changedRanges(std::span<const SavePiece> pieces)
{
    // Room for a range a sector, the most a save that changes everything takes: memory
    // that no range uses is never touched.
    std::size_t sectors = 0;
    for (const SavePiece& piece : pieces)
        sectors += piece.current.size() / JournalSectorSize + 2;
    Changes changes;
    changes.ranges.reserve(sectors);
    for (const SavePiece& piece : pieces) {
        const std::uint8_t* now = piece.current.data();
        const std::uint8_t* next = piece.replacement.data();
        const std::size_t n = piece.current.size();
        std::size_t i = 0;
        while (i < n) {
            if (i + 8 <= n && load64(now + i) == load64(next + i)) {
                i += 8;
                continue;
            }
            if (now[i] == next[i]) {
                ++i;
                continue;
            }
            // Words that differ are taken whole (a few unchanged bytes with them). Once
            // the changed bytes reach the end of the sector they began in, the range up
            // to there is settled and taken at once, while its bytes are still in the
            // cache, rather than after a scan to the end of a stretch that changed whole.
            std::size_t last = i;
            std::size_t j = i + 1;
            std::size_t cut = sectorEndIn(piece, i);
            while (j < n && j - last <= MergeGap) {
                // Whole blocks of words at once, as the steps below would take them,
                // none reaching the sector's end.
                if (j + 64 <= std::min(n, cut)) {
                    const WordScan scan = ScanChangedWords(now, next, j, last, std::min(n, cut));
                    j = scan.at;
                    last = scan.last;
                    continue;
                }
                if (j + 8 <= n) {
                    if (load64(now + j) != load64(next + j))
                        last = j + 7;
                    j += 8;
                } else {
                    if (now[j] != next[j])
                        last = j;
                    ++j;
                }
                if (last >= cut) {
                    takeRanges(changes, piece, i, cut);
                    i = cut;
                    cut = sectorEndIn(piece, i);
                }
            }
            takeRanges(changes, piece, i, last + 1);
            i = last + 1;
        }
    }
    changes.fingerprintWaiting();
    return changes;
}

// Writes the record's head, the old bytes of `changes` and its seal into the journal at
// `at`, one after the other. Pieces of StagedOldBytes or more go in a write of their own,
// from where they lie; the others are gathered into writes of StagedOldBytes, so that a
// save of many small runs makes few system calls.
void writeRecord(JournalFile& journal, std::uint64_t at, std::span<const std::uint8_t> head, const Changes& changes)
{
    std::optional<SaveBytes> staged;
    std::size_t held = 0;
    const auto writeHeld = [&] {
        if (held == 0)
            return;
        journal.writeAll(at, std::span<const std::uint8_t>(staged->data(), held));
        at += held;
        held = 0;
    };
    const auto put = [&](std::span<const std::uint8_t> piece) {
        if (piece.size() >= StagedOldBytes) {
            writeHeld();
            journal.writeAll(at, piece);
            at += piece.size();
            return;
        }
        if (!staged)
            staged.emplace(StagedOldBytes);
        while (!piece.empty()) {
            const std::size_t n = std::min(piece.size(), StagedOldBytes - held);
            std::memcpy(staged->data() + held, piece.data(), n);
            held += n;
            piece = piece.subspan(n);
            if (held == StagedOldBytes)
                writeHeld();
        }
    };
    put(head);
    for (const std::span<const std::uint8_t> run : changes.runs)
        put(run);
    put(changes.seal);
    writeHeld();
}

// The save record's header and ranges, after `headerRoom` bytes left for the caller to
// fill; its old bytes follow (writeRecord), then the trailing fingerprint, which
// `changes` gets.
std::vector<std::uint8_t> saveRecordHead(Changes& changes, SaveHeader header, std::size_t headerRoom)
{
    std::vector<std::uint8_t> head(headerRoom + SaveHeaderSize + changes.ranges.size() * JournalRangeSize);
    std::uint8_t* const start = head.data() + headerRoom;
    header.rangeCount = std::uint32_t(changes.ranges.size());
    header.oldLength = changes.oldLength;
    EncodeSaveHeader(header, std::span<std::uint8_t, SaveHeaderSize>(start, SaveHeaderSize));
    for (std::size_t r = 0; r < changes.ranges.size(); ++r)
        EncodeRange(changes.ranges[r], start + SaveHeaderSize + r * JournalRangeSize);
    const std::uint64_t seal = SaveRecordSeal({start, head.size() - headerRoom});
    for (int i = 0; i < 8; ++i)
        changes.seal[std::size_t(i)] = static_cast<std::uint8_t>(seal >> (8 * i));
    return head;
}

CheckedFile openWritable(const std::string& dataPath)
{
    ResetDataFileAttributes(dataPath);
    return CheckedFile(dataPath, FileMode::ReadWrite, FileRole::Data);
}

// Runs a step of the save; an ArchiveError leaves it with `addition` said after it.
template <typename Step>
void withAddition(Step&& run, const std::string& addition)
{
    try {
        run();
    } catch (const ArchiveError& error) {
        throw ArchiveError(std::string(error.what()) + addition);
    }
}

// The two files of a save and what the journal was found to hold.
struct SaveFiles {
    SaveFiles(const std::string& dataPathIn, CheckedFile& dataIn) : dataPath(dataPathIn), journalPath(JournalPathOf(dataPathIn)), data(dataIn) {}

    std::string dataPath;
    std::string journalPath;
    CheckedFile& data;
    std::uint64_t length = 0;            // the data file's
    std::optional<JournalFile> journal;  // none while there is none and no record needs one
    JournalScan scan;
};

// Where the save's record went in the journal.
struct RecordPlace {
    std::uint64_t size = 0;  // the save record's, 0 when the save changes nothing
    std::uint64_t at = 0;
    std::uint64_t sequence = 0;
    std::uint64_t roomEnd = std::numeric_limits<std::uint64_t>::max();  // no record of its may reach past this
};

// Opens the journal when there is one and reads it. An unfinished save left by an earlier
// failure is taken back, and an unfinished undo finished, the same way: the data file gets
// the record's old bytes, is flushed, and the journal is cut before that record and
// flushed; `files.scan` then holds the journal as it is after that. Refuses, with nothing
// written, a damaged undo or a record that does not match the data file. Throws
// ArchiveError with `touched` set while the data file holds part of the old bytes.
void takeBackUnfinished(SaveFiles& files, bool& touched)
{
    files.journal = JournalFile::openIfPresent(files.journalPath, FileMode::ReadWrite);
    if (files.journal)
        files.scan = ScanJournal(*files.journal);
    JournalScan& scan = files.scan;
    if (scan.undoDamaged)
        throw ArchiveError(messages::UndoRecordDamaged(files.journalPath, files.dataPath));
    if (!scan.unfinished)
        return;
    // An earlier save of this archive failed half-way, or the undo of one did: the
    // archive goes back to where it was before that save, then this save starts from
    // there.
    const LoadedSave& unfinished = *scan.unfinished;
    if (unfinished.entry.header.dataSize != files.length)
        throw ArchiveError(messages::JournalSizeMismatch(files.journalPath, files.dataPath, unfinished.entry.header.dataSize, files.length));
    if (const std::optional<std::uint64_t> foreign = FirstForeignRange(files.data, unfinished, true))
        throw ArchiveError(messages::JournalBytesMismatch(files.journalPath, files.dataPath, *foreign));
    touched = true;
    WriteOldBytes(files.data, unfinished);
    files.data.flush();
    DropLastEntry(*files.journal, scan);
    touched = false;
    scan.unfinished.reset();
}

// Has the plan read the pieces into `pieces` and check that the tables on the disk are
// still the ones this program knows (nothing written), then finds the ranges that change.
Changes findChanges(SaveFiles& files, const SavePlan& plan, std::vector<SavePiece>& pieces)
{
    pieces = plan.pieces(files.data, files.length);
    if (plan.checkUnchanged)
        plan.checkUnchanged(pieces);
    return changedRanges(pieces);
}

// Where a save's record goes without moving any save kept in the journal, and what the
// header then says: nullopt when it can only go in a journal written anew.
struct Placement {
    std::uint64_t at = 0;
    std::uint64_t roomEnd = std::numeric_limits<std::uint64_t>::max();
    std::optional<std::array<std::uint8_t, WrappedHeaderSize>> header;  // written first, when the layout changes
};

// The record, `adding` bytes with its completion, placed so that the saves from entry
// `first` on stay where they are and every one before goes.
std::optional<Placement> placeKeeping(const JournalScan& scan, std::size_t first, std::uint64_t adding)
{
    const auto fits = [&](std::uint64_t at, std::uint64_t end) { return at <= end && adding <= end - at; };
    if (first == scan.entries.size()) {
        // Nothing kept: the record is the first of a journal of version 1.
        return Placement{JournalHeaderSize, std::numeric_limits<std::uint64_t>::max(), std::nullopt};
    }
    const JournalEntry& oldest = scan.entries[first];
    if (first == 0 && fits(scan.soundEnd, scan.roomEnd))
        return Placement{scan.soundEnd, scan.roomEnd, std::nullopt};
    if (oldest.older) {
        // Older saves stay from `oldest` on; the record goes after the newest save, before them.
        if (!fits(scan.soundEnd, oldest.start))
            return std::nullopt;
        return Placement{scan.soundEnd, oldest.start, EncodeWrappedHeader(oldest.start, scan.layout.olderEnd)};
    }
    if (scan.layout.recordsStart == WrappedHeaderSize && oldest.start == WrappedHeaderSize) {
        // The older saves all go, those after the header stay: they are the journal.
        return Placement{scan.soundEnd, std::numeric_limits<std::uint64_t>::max(), EncodeWrappedHeader(0, 0)};
    }
    // The saves kept become the older ones, and the record wraps round to the start.
    if (!fits(WrappedHeaderSize, oldest.start))
        return std::nullopt;
    return Placement{WrappedHeaderSize, oldest.start, EncodeWrappedHeader(oldest.start, scan.entries.back().end)};
}

// Writes the save record of `changes` (which it takes over, so that the old bytes are not
// held while the data file is written), numbered after the journal's last save, and
// flushes the journal, creating it when there is none. While the journal keeps within its
// bounds, the record goes after the last sound one, where there is room for it. Else the
// oldest saves go (the newest that fit the smaller bounds stay when it would go over
// them; where the room ran out, as many of the oldest as make room, never fewer kept than
// that), and the record goes where no save kept needs to move: after the newest, or
// wrapped round to the journal's start before the oldest kept. Only where neither has
// room, or the header is not sound, is the journal written anew from its start, the saves
// kept copied after its header. Writes nothing and returns a size of 0 when nothing
// changes. Touches no data file; throws ArchiveError.
RecordPlace recordChanges(SaveFiles& files, Changes changes, SaveKind kind)
{
    RecordPlace place;
    if (changes.ranges.empty())
        return place;
    const JournalScan& scan = files.scan;
    SaveHeader header;
    header.kind = kind;
    header.sequence = scan.entries.empty() ? 1 : scan.entries.back().header.sequence + 1;
    header.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    header.dataSize = files.length;
    place.sequence = header.sequence;
    if (!files.journal)
        files.journal.emplace(files.journalPath, FileMode::ReadWriteCreate);
    JournalFile& journal = *files.journal;
    std::uint64_t historyBytes = 0;
    for (const JournalEntry& entry : scan.entries)
        historyBytes += entry.end - entry.start;
    const std::uint64_t adding = SaveHeaderSize + changes.ranges.size() * JournalRangeSize + changes.oldLength
        + SaveTrailerSize + DoneRecordSize;
    const std::size_t count = scan.entries.size();
    const bool overBounds = count + 1 > JournalMaxSaves || historyBytes + adding > JournalMaxBytes;
    // The newest saves that fit the smaller bounds.
    std::size_t kept = 0;
    std::uint64_t keptBytes = 0;
    if (scan.headerSound) {
        while (kept < count && kept + 1 < JournalKeptSaves) {
            const JournalEntry& entry = scan.entries[count - 1 - kept];
            if (keptBytes + (entry.end - entry.start) + adding > JournalKeptBytes)
                break;
            keptBytes += entry.end - entry.start;
            ++kept;
        }
    }
    std::optional<Placement> placement;
    if (scan.headerSound) {
        for (std::size_t first = overBounds ? count - kept : 0; first <= count - kept && !placement; ++first)
            placement = placeKeeping(scan, first, adding);
    }
    const std::size_t headRoom = placement ? 0 : JournalHeaderSize + std::size_t(keptBytes);
    std::vector<std::uint8_t> head = saveRecordHead(changes, header, headRoom);
    place.size = head.size() - headRoom + changes.oldLength + SaveTrailerSize;
    if (placement) {
        // Written over whatever lies there: a torn save record of a save that never
        // reached the data file, records older than every sound one, or records that lost
        // their magic. None of it can be read as following the new record: a save record
        // must carry a higher number than the one before it, a completion record the
        // number of the save it follows, and no record left over carries this save's
        // number with a completion. A header written with it says which saves are kept;
        // whichever of the two a crash leaves on the disk, what is read is a sound journal
        // (the new record, when it is read, not yet completed).
        place.at = placement->at;
        place.roomEnd = placement->roomEnd;
        if (placement->at == JournalHeaderSize && !placement->header) {
            const auto fileHeader = EncodeJournalHeader();
            journal.writeAll(0, fileHeader);
        }
        if (placement->header)
            journal.writeAll(0, *placement->header);
        writeRecord(journal, place.at, head, changes);
    } else {
        // A journal written anew: its header and the saves kept, then the new record's
        // header and ranges; the old bytes follow.
        const auto fileHeader = EncodeJournalHeader();
        std::memcpy(head.data(), fileHeader.data(), fileHeader.size());
        std::size_t to = JournalHeaderSize;
        for (std::size_t e = count - kept; e < count;) {
            // The saves kept, read a stretch of adjacent ones at a time.
            std::size_t last = e;
            while (last + 1 < count && scan.entries[last + 1].start == scan.entries[last].end)
                ++last;
            const std::uint64_t from = scan.entries[e].start;
            const std::size_t length = std::size_t(scan.entries[last].end - from);
            journal.readExact(from, std::span(head.data() + to, length));
            to += length;
            e = last + 1;
        }
        place.at = headRoom;
        // Written over the old journal from its start, its blocks reused; what lies
        // beyond its new end is left for the next saves to write over, unless there is
        // more of it than the journal's bound.
        writeRecord(journal, 0, head, changes);
        if (scan.fileSize > place.at + place.size + JournalMaxBytes)
            journal.truncate(place.at + place.size);
    }
    journal.flush();
    return place;
}

// Writes each piece in one write, flushes and closes the data file, then marks the save
// complete in the journal and closes it. A failure in the data file's step says that the
// journal can restore it (when a record was written), one in the marking that the save
// was not marked complete; a save that recorded nothing adds neither.
void writeAndMarkDone(SaveFiles& files, std::span<const SavePiece> pieces, const RecordPlace& place)
{
    withAddition(
        [&] {
            for (const SavePiece& piece : pieces)
                files.data.writeAll(piece.offset, piece.replacement);
            files.data.flush();
            files.data.close();
        },
        place.size == 0 ? std::string() : messages::JournalCanRestore(files.journalPath));

    withAddition(
        [&] {
            // Not flushed on its own: until the next save's flush or the system's own
            // writing pushes it out, a crash can only make the save look unfinished, and
            // taking it back then leaves the archive as it was before, which is as sound.
            if (place.size != 0) {
                const std::uint64_t doneAt = place.at + place.size;
                files.journal->writeAll(doneAt, EncodeDone(place.sequence));
                // Bytes left beyond it (a journal not of this program's writing) lose
                // their first record's magic, so that nothing there is read as following
                // this save.
                if (files.scan.fileSize > doneAt + DoneRecordSize && place.roomEnd - doneAt >= DoneRecordSize + 4)
                    files.journal->writeAll(doneAt + DoneRecordSize, std::array<std::uint8_t, 4>{});
            }
            if (files.journal)
                files.journal->close();
        },
        place.size == 0 ? std::string() : messages::SaveNotMarkedComplete());
}

} // namespace

void JournaledSave(const std::string& dataPath, SaveKind kind, const SavePlan& plan)
{
    const ArchiveLock lock(dataPath);
    CheckedFile data = openWritable(dataPath);
    SaveFiles files(dataPath, data);
    files.length = data.size();
    plan.check(files.length);

    std::vector<SavePiece> pieces;
    RecordPlace place;
    bool touched = false;  // the data file holds part of an unfinished save's old bytes
    try {
        takeBackUnfinished(files, touched);
        place = recordChanges(files, findChanges(files, plan, pieces), kind);
    } catch (const ArchiveError& error) {
        throw ArchiveError(std::string(error.what()) + (touched ? messages::JournalCanRestore(files.journalPath) : messages::ArchiveUntouched()));
    }
    writeAndMarkDone(files, pieces, place);
}

} // namespace quorlane
