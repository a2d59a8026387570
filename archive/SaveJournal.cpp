#include "archive/SaveJournal.h"

#include "archive/ArchiveError.h"
#include "archive/CheckedFile.h"
#include "archive/ArchiveLock.h"
#include "archive/JournalFile.h"
#include "archive/JournalMessages.h"
#include "archive/JournalRestore.h"

namespace quorlane {

namespace {

JournaledSaveInfo infoOf(const JournalEntry& entry)
{
    return {entry.header.kind, entry.header.sequence, entry.header.time, entry.header.oldLength, entry.complete, entry.undoing};
}

// The message that refuses `save` against the data file as it is now; empty when it
// matches. An unfinished save, or an unfinished undo, may have left old bytes, new bytes
// or both; a completed one must have left its new bytes everywhere.
std::string mismatchOf(const std::string& dataPath, const std::string& journalPath, const LoadedSave& save, bool undoing)
{
    CheckedFile data(dataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    const std::uint64_t recorded = save.entry.header.dataSize;
    std::string problem;
    if (length != recorded) {
        problem = undoing ? messages::UndoSizeMismatch(dataPath, recorded, length)
                          : messages::JournalSizeMismatch(journalPath, dataPath, recorded, length);
    } else if (const std::optional<std::uint64_t> foreign
               = FirstForeignRange(data, save, !save.entry.complete || save.entry.undoing)) {
        problem = undoing ? messages::UndoBytesMismatch(dataPath, *foreign)
                          : messages::JournalBytesMismatch(journalPath, dataPath, *foreign);
    }
    data.close();
    return problem;
}

// Writes the save's old bytes back into the data file, then drops the save (and what
// follows it) from the journal; removes the journal when no save is left in it. A
// completed save is first marked as being undone (flushed), so that an undo cut off
// while it writes the data file is found and finished, never mistaken for foreign bytes;
// an unfinished save, or an undo already marked, needs no mark: it is found as it is.
// `save` is the last entry of `scan`.
void takeBack(const std::string& dataPath, JournalFile& journal, JournalScan scan, const LoadedSave& save)
{
    const bool undoing = save.entry.complete;
    if (undoing && !save.entry.undoing) {
        journal.writeAll(save.entry.next, EncodeUndo(save.entry.header.sequence));
        journal.flush();
        scan.entries.back().undoing = true;
    }
    try {
        ResetDataFileAttributes(dataPath);
        CheckedFile data(dataPath, FileMode::ReadWrite, FileRole::Data);
        WriteOldBytes(data, save);
        data.flush();
        data.close();
    } catch (const ArchiveError& error) {
        if (!undoing)
            throw;
        throw ArchiveError(std::string(error.what()) + messages::UndoLeftUnfinished(journal.path()));
    }
    const bool empty = scan.entries.size() == 1;
    if (!empty)
        DropLastEntry(journal, scan);
    journal.close();
    if (empty) {
        try {
            CurrentFileAccess().remove(journal.path());
        } catch (const std::system_error& error) {
            throw ArchiveError(messages::JournalCallFailed("删除", journal.path(), error.code()));
        }
    }
}

} // namespace

JournalReport InspectJournal(const std::string& dataPath)
{
    JournalReport report;
    std::optional<JournalFile> journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::Read);
    if (!journal)
        return report;
    journal->close();
    // A save of another program in progress is not an unfinished one: its end is waited
    // for, as another writer would wait for it.
    const ArchiveLock lock(dataPath);
    journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::Read);
    if (!journal)
        return report;
    const JournalScan scan = ScanJournal(*journal);
    journal->close();
    report.state = JournalState::Clean;
    for (const JournalEntry& entry : scan.entries) {
        if (entry.complete && !entry.undoing)
            report.saves.push_back(infoOf(entry));
    }
    if (scan.undoDamaged) {
        report.unfinished = infoOf(scan.entries.back());
        report.problem = messages::UndoRecordDamaged(journal->path(), dataPath);
        report.state = JournalState::Mismatch;
    } else if (scan.unfinished) {
        report.unfinished = infoOf(scan.unfinished->entry);
        report.problem = mismatchOf(dataPath, journal->path(), *scan.unfinished, false);
        report.state = report.problem.empty() ? JournalState::Unfinished : JournalState::Mismatch;
    }
    return report;
}

void RecoverUnfinishedSave(const std::string& dataPath)
{
    const ArchiveLock lock(dataPath);
    std::optional<JournalFile> journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::ReadWrite);
    if (!journal)
        return;
    const JournalScan scan = ScanJournal(*journal);
    if (scan.undoDamaged)
        throw ArchiveError(messages::UndoRecordDamaged(journal->path(), dataPath));
    if (!scan.unfinished) {
        journal->close();
        return;
    }
    const std::string problem = mismatchOf(dataPath, journal->path(), *scan.unfinished, false);
    if (!problem.empty())
        throw ArchiveError(problem);
    takeBack(dataPath, *journal, scan, *scan.unfinished);
}

std::optional<JournaledSaveInfo> LastSave(const std::string& dataPath)
{
    std::optional<JournalFile> journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::Read);
    if (!journal)
        return std::nullopt;
    const JournalScan scan = ScanJournal(*journal);
    journal->close();
    if (scan.entries.empty())
        return std::nullopt;
    return infoOf(scan.entries.back());
}

void UndoLastSave(const std::string& dataPath, std::uint64_t sequence)
{
    const ArchiveLock lock(dataPath);
    std::optional<JournalFile> journal = JournalFile::openIfPresent(JournalPathOf(dataPath), FileMode::ReadWrite);
    if (!journal)
        throw ArchiveError(messages::NothingToUndo(dataPath));
    const JournalScan scan = ScanJournal(*journal);
    if (scan.entries.empty())
        throw ArchiveError(messages::NothingToUndo(dataPath));
    if (scan.entries.back().header.sequence != sequence)
        throw ArchiveError(messages::JournalChanged(journal->path()));
    if (scan.undoDamaged)
        throw ArchiveError(messages::UndoRecordDamaged(journal->path(), dataPath));
    // An unfinished save, or an undo of this save cut off before, is finished as the
    // next open would: its ranges may hold old bytes already.
    std::optional<LoadedSave> save = scan.unfinished;
    if (!save)
        save = LoadSave(*journal, scan.entries.back());
    if (!save)
        throw ArchiveError(messages::JournalDamaged(journal->path()));
    const std::string problem = mismatchOf(dataPath, journal->path(), *save, !scan.unfinished);
    if (!problem.empty())
        throw ArchiveError(problem);
    takeBack(dataPath, *journal, scan, *save);
}

} // namespace quorlane
