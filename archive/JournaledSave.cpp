#include "archive/JournaledSave.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "archive/ArchiveError.h"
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

struct ChangedRange {
    JournalRange range;
    const std::uint8_t* old = nullptr;
};

// The ranges where the pieces' replacements differ from what the file holds, none
// crossing a sector.
std::vector<ChangedRange> changedRanges(std::span<const SavePiece> pieces, std::uint64_t& oldLength)
{
    std::vector<ChangedRange> ranges;
    oldLength = 0;
    const auto emit = [&](const SavePiece& piece, std::size_t from, std::size_t to) {
        while (from < to) {
            const std::uint64_t offset = piece.offset + from;
            const std::uint64_t sectorEnd = (offset / JournalSectorSize + 1) * JournalSectorSize;
            const std::size_t length = std::size_t(std::min<std::uint64_t>(to - from, sectorEnd - offset));
            ranges.push_back({{offset, std::uint32_t(length), Fingerprint64(piece.replacement.subspan(from, length))},
                              piece.current.data() + from});
            oldLength += length;
            from += length;
        }
    };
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
            // Words that differ are taken whole (a few unchanged bytes with them).
            std::size_t last = i;
            std::size_t j = i + 1;
            while (j < n && j - last <= MergeGap) {
                if (j + 8 <= n) {
                    if (load64(now + j) != load64(next + j))
                        last = j + 7;
                    j += 8;
                    continue;
                }
                if (now[j] != next[j])
                    last = j;
                ++j;
            }
            emit(piece, i, last + 1);
            i = last + 1;
        }
    }
    return ranges;
}

// The save record, after `headerRoom` bytes left for the caller to fill.
SaveBytes saveRecord(const std::vector<ChangedRange>& ranges, SaveHeader header, std::size_t headerRoom)
{
    const std::size_t tableAt = headerRoom + SaveHeaderSize;
    const std::size_t oldAt = tableAt + ranges.size() * JournalRangeSize;
    SaveBytes whole(oldAt + std::size_t(header.oldLength) + SaveTrailerSize);
    std::uint8_t* const start = whole.data() + headerRoom;
    std::uint8_t* const record = whole.data();
    std::uint8_t* old = record + oldAt;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        EncodeRange(ranges[r].range, record + tableAt + r * JournalRangeSize);
        std::memcpy(old, ranges[r].old, ranges[r].range.length);
        old += ranges[r].range.length;
    }
    header.rangeCount = std::uint32_t(ranges.size());
    header.oldFingerprint = Fingerprint64({record + oldAt, std::size_t(header.oldLength)});
    EncodeSaveHeader(header, std::span<std::uint8_t, SaveHeaderSize>(start, SaveHeaderSize));
    SealSaveRecord({start, whole.size() - headerRoom});
    return whole;
}

ArchiveFile openWritable(const std::string& dataPath)
{
    ResetDataFileAttributes(dataPath);
    return ArchiveFile(dataPath, FileMode::ReadWrite, FileRole::Data);
}

// Runs a step of the save; an ArchiveError leaves it with `addition` said after it.
template <typename Step>
void step(Step&& run, const std::string& addition)
{
    try {
        run();
    } catch (const ArchiveError& error) {
        throw ArchiveError(std::string(error.what()) + addition);
    }
}

} // namespace

void JournaledSave(const std::string& dataPath, SaveKind kind, const SavePlan& plan)
{
    const std::string journalPath = JournalPathOf(dataPath);
    ArchiveFile data = openWritable(dataPath);
    const std::uint64_t length = data.size();
    plan.check(length);

    std::optional<JournalFile> journal;
    JournalScan scan;
    std::vector<SavePiece> pieces;
    SaveBytes record;            // the save record, with room for the journal's header before it
    std::size_t recordFrom = 0;  // where the save record begins in `record`
    std::uint64_t recordAt = 0;  // where the save record goes in the journal
    std::uint64_t sequence = 0;
    bool touched = false;
    const auto beforeTouching = [&] { return touched ? messages::JournalCanRestore(journalPath) : messages::ArchiveUntouched(); };

    try {
        journal = JournalFile::OpenIfPresent(journalPath, FileMode::ReadWrite);
        if (journal)
            scan = ScanJournal(*journal);
        if (scan.unfinished) {
            // An earlier save of this archive failed half-way: the archive goes back to
            // where it was before it, then this save starts from there.
            const LoadedSave& unfinished = *scan.unfinished;
            if (unfinished.entry.header.dataSize != length)
                throw ArchiveError(messages::JournalSizeMismatch(journalPath, dataPath, unfinished.entry.header.dataSize, length));
            if (const std::optional<std::uint64_t> foreign = FirstForeignRange(data, unfinished, true))
                throw ArchiveError(messages::JournalBytesMismatch(journalPath, dataPath, *foreign));
            touched = true;
            WriteOldBytes(data, unfinished);
            data.flush();
            journal->truncate(unfinished.entry.start);
            journal->flush();
            touched = false;
            scan.soundEnd = scan.fileSize = unfinished.entry.start;
            scan.entries.pop_back();
            scan.unfinished.reset();
        }

        pieces = plan.pieces(data, length);
        std::uint64_t oldLength = 0;
        const std::vector<ChangedRange> ranges = changedRanges(pieces, oldLength);
        if (!ranges.empty()) {
            SaveHeader header;
            header.kind = kind;
            header.sequence = scan.entries.empty() ? 1 : scan.entries.back().header.sequence + 1;
            header.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
            header.dataSize = length;
            header.oldLength = oldLength;
            sequence = header.sequence;
            if (!journal)
                journal.emplace(journalPath, FileMode::ReadWriteCreate);
            std::uint64_t historyBytes = 0;
            for (const JournalEntry& entry : scan.entries)
                historyBytes += entry.end - entry.start;
            const std::uint64_t adding = SaveHeaderSize + ranges.size() * JournalRangeSize + oldLength + SaveTrailerSize + DoneRecordSize;
            std::size_t kept = 0;
            std::uint64_t keptBytes = 0;
            const bool rewrite = !scan.headerSound || scan.entries.size() + 1 > JournalMaxSaves || historyBytes + adding > JournalMaxBytes;
            if (scan.headerSound && rewrite) {
                // The oldest saves go: the newest that fit the smaller bounds stay.
                while (kept < scan.entries.size() && kept + 1 < JournalKeptSaves) {
                    const JournalEntry& entry = scan.entries[scan.entries.size() - 1 - kept];
                    if (keptBytes + (entry.end - entry.start) + adding > JournalKeptBytes)
                        break;
                    keptBytes += entry.end - entry.start;
                    ++kept;
                }
            }
            // A rewritten journal is written whole in one write: its header, the saves
            // kept, the new save record.
            recordFrom = rewrite ? JournalHeaderSize + std::size_t(keptBytes) : 0;
            record = saveRecord(ranges, header, recordFrom);
            if (rewrite) {
                const auto fileHeader = EncodeJournalHeader();
                std::memcpy(record.data(), fileHeader.data(), fileHeader.size());
                if (kept > 0)
                    journal->readExact(scan.entries[scan.entries.size() - kept].start,
                                       std::span(record.data() + JournalHeaderSize, std::size_t(keptBytes)));
                // Written over the old journal from its start, its blocks reused; what
                // lies beyond its new end is left for the next saves to write over, unless
                // there is more of it than the journal's bound.
                journal->writeAll(0, record);
                if (scan.fileSize > record.size() + JournalMaxBytes)
                    journal->truncate(record.size());
                recordAt = recordFrom;
            } else {
                // Written after the last sound record, over whatever lies there: a torn
                // save record of a save that never reached the data file, or records
                // older than every sound one. None of it can be read as following the
                // new record: a save record must carry a higher number than the one
                // before it, a completion record the number of the save it follows, and
                // no record left over carries this save's number with a completion.
                journal->writeAll(scan.soundEnd, record);
                recordAt = scan.soundEnd;
            }
            journal->flush();
        }
    } catch (const ArchiveError& error) {
        throw ArchiveError(std::string(error.what()) + beforeTouching());
    }

    touched = true;
    step(
        [&] {
            for (const SavePiece& piece : pieces)
                data.writeAll(piece.offset, piece.replacement);
            data.flush();
            data.close();
        },
        record.empty() ? std::string() : messages::JournalCanRestore(journalPath));

    step(
        [&] {
            // Not flushed on its own: until the next save's flush or the system's own
            // writing pushes it out, a crash can only make the save look unfinished, and
            // taking it back then leaves the archive as it was before, which is as sound.
            if (!record.empty())
                journal->writeAll(recordAt + (record.size() - recordFrom), EncodeDone(sequence));
            if (journal)
                journal->close();
        },
        record.empty() ? std::string() : messages::SaveNotMarkedComplete());
}

} // namespace quorlane
