#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/FileAccess.h"
#include "archive/JournalFormat.h"

namespace quorlane {

// The journal's path: the data file's with ".journal" added.
std::string JournalPathOf(const std::string& dataPath);

// The save journal opened through the current FileAccess for one operation. Every
// failure of the system, and every transfer that comes up short, is an ArchiveError
// naming the journal. Destroyed without close(), it closes quietly.
class JournalFile {
public:
    JournalFile(const std::string& path, FileMode mode);
    // The journal opened, or nullopt when there is none.
    static std::optional<JournalFile> openIfPresent(const std::string& path, FileMode mode);

    const std::string& path() const { return path_; }
    std::uint64_t size();
    void readExact(std::uint64_t offset, std::span<std::uint8_t> out);
    void writeAll(std::uint64_t offset, std::span<const std::uint8_t> data);
    void truncate(std::uint64_t length);
    void flush();
    void close();

private:
    JournalFile(std::string path, std::unique_ptr<OpenFile> file) : path_(std::move(path)), file_(std::move(file)) {}

    std::string path_;
    std::unique_ptr<OpenFile> file_;
};

// One save record found in the journal, where it lies and whether it was completed.
struct JournalEntry {
    SaveHeader header;
    std::uint64_t start = 0;      // its save record
    std::uint64_t recordEnd = 0;  // the end of the save record
    std::uint64_t end = 0;        // the end of its completion (or undo) record, or recordEnd
    bool complete = false;
    bool undoing = false;         // completed, and an undo of it began (an undo record follows)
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
    std::uint64_t soundEnd = 0;          // the end of the last sound record (0: no sound header)
    std::vector<JournalEntry> entries;   // oldest first; only the last may be incomplete or undoing
    // The last entry, read whole, when incomplete or undoing: what is to be taken back
    // before anything else is done.
    std::optional<LoadedSave> unfinished;
    // The last entry is undoing but its save record no longer holds together: the undo
    // cannot be finished.
    bool undoDamaged = false;
};

// Reads the headers of every record, and the whole of an incomplete or undoing last one:
// an incomplete one that does not hold together is torn and is left out.
JournalScan ScanJournal(JournalFile& journal);

// Reads a save record whole; nullopt when it does not hold together.
std::optional<LoadedSave> LoadSave(JournalFile& journal, const JournalEntry& entry);

} // namespace quorlane
