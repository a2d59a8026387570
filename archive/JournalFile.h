#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/CheckedFile.h"
#include "archive/FileAccess.h"
#include "archive/JournalFormat.h"

namespace quorlane {

// The journal's path: the data file's with ".journal" added.
std::string JournalPathOf(const std::string& dataPath);

// The largest save record that a save of a data file of `dataSize` bytes can write: its
// ranges lie in the data file, none overlapping, each of one byte or more, so its old
// bytes are at most the file's size, and its ranges at most as many.
std::uint64_t MaxSaveRecordBytes(std::uint64_t dataSize);

// The save journal opened through the current FileAccess for one operation: a
// CheckedFile whose errors name the journal, which alone may be cut short. It is opened
// as what its name is, without following a link or waiting on a pipe, and refused (an
// ArchiveError, nothing read or written) unless it is a regular file of one name that is
// none of the archive files of either edition in its folder. Destroyed without close(),
// it closes quietly.
class JournalFile : public CheckedFile {
public:
    JournalFile(const std::string& path, FileMode mode);
    // The journal opened, or nullopt when there is none.
    static std::optional<JournalFile> openIfPresent(const std::string& path, FileMode mode);

    // The length of the data file it belongs to, as it was when the journal was opened
    // (0 when there is none).
    std::uint64_t dataFileSize() const { return dataSize_; }
    using CheckedFile::truncate;

private:
    JournalFile(std::string path, std::unique_ptr<OpenFile> file) : CheckedFile(std::move(path), FileRole::Journal, std::move(file)) { admit(); }
    // Refuses what was opened unless it is a journal of its own; learns the data file's size.
    void admit();

    std::uint64_t dataSize_ = 0;
};

// One save record found in the journal, where it lies and whether it was completed.
struct JournalEntry {
    SaveHeader header;
    std::uint64_t start = 0;      // its save record
    std::uint64_t recordEnd = 0;  // the end of the save record
    std::uint64_t end = 0;        // the end of its completion (or undo) record, or recordEnd
    bool complete = false;
    bool undoing = false;         // completed, and an undo of it began (an undo record follows)
    bool older = false;           // one of the older saves of a wrapped journal
    std::uint64_t next = 0;       // where the record after its completion record lies
};

// A save record read whole and found sound, with its ranges and old bytes.
struct LoadedSave {
    JournalEntry entry;
    std::vector<JournalRange> ranges;
    std::vector<std::uint8_t> record;     // the whole save record
    std::size_t oldBytesAt = 0;           // where the old bytes begin in `record`

    const std::uint8_t* oldBytes() const { return record.data() + oldBytesAt; }
};

// What a journal holds, read up to the first record that is not whole and sound.
struct JournalScan {
    std::uint64_t fileSize = 0;
    bool headerSound = false;
    JournalLayout layout;                // as the header says, when sound
    std::uint64_t soundEnd = 0;          // where the record after the last sound one goes (0: no sound header)
    // How far a record written at soundEnd may reach: the older saves' start when it lies
    // before them in a wrapped journal, soundEnd itself where nothing may be added (the
    // older saves were not read to their end); else no bound.
    std::uint64_t roomEnd = std::numeric_limits<std::uint64_t>::max();
    std::vector<JournalEntry> entries;   // oldest first; only the last may be incomplete or undoing
    // The last entry, read whole, when incomplete or undoing: what is to be taken back
    // before anything else is done.
    std::optional<LoadedSave> unfinished;
    // The last entry is undoing but its save record no longer holds together: the undo
    // cannot be finished.
    bool undoDamaged = false;
};

// Reads the headers of every record, and the whole of an incomplete or undoing last one:
// an incomplete one that does not hold together is torn and is left out. So is a record
// longer than the bytes left in the file or than MaxSaveRecordBytes of the data file, and
// every record from where the records read would exceed JournalMaxBytes plus that:
// nothing is sized from a length the journal merely claims. Throws ArchiveError when
// memory runs out.
JournalScan ScanJournal(JournalFile& journal);

// Drops the last entry of `scan` (its save record, completion and undo records) from the
// journal and flushes it, leaving `scan` as a scan would find the journal then: a journal
// of version 1, or a wrapped one without older saves, is cut short before it; in a
// wrapped one its records lose their magic, and when it is an older save the older saves
// end before it. Throws ArchiveError.
void DropLastEntry(JournalFile& journal, JournalScan& scan);

// Reads a save record whole; nullopt when it does not hold together.
std::optional<LoadedSave> LoadSave(JournalFile& journal, const JournalEntry& entry);

} // namespace quorlane
