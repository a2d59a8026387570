#include "archive/JournalFile.h"

#include <limits>
#include <new>
#include <system_error>

#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "archive/Fingerprint.h"
#include "archive/JournalMessages.h"
#include "archive/JournaledSave.h"

namespace quorlane {

std::string JournalPathOf(const std::string& dataPath)
{
    return dataPath + ".journal";
}

std::uint64_t MaxSaveRecordBytes(std::uint64_t dataSize)
{
    constexpr std::uint64_t PerByte = 1 + JournalRangeSize;
    const std::uint64_t most = (std::numeric_limits<std::uint64_t>::max() - SaveHeaderSize - SaveTrailerSize) / PerByte;
    return SaveHeaderSize + SaveTrailerSize + std::min(dataSize, most) * PerByte;
}

namespace {

// The journal's own modes: no link followed, no pipe waited on.
FileMode journalMode(FileMode mode)
{
    switch (mode) {
    case FileMode::Read: return FileMode::JournalRead;
    case FileMode::ReadWrite: return FileMode::JournalReadWrite;
    case FileMode::ReadWriteCreate: return FileMode::JournalCreate;
    default: return mode;
    }
}

// The journal's open refused by the system for what the name is, not for a failing disk.
std::optional<std::string> refusalOf(const std::string& path, const std::error_code& code)
{
    if (code == std::errc::too_many_symbolic_link_levels)
        return messages::JournalIsLink(path);
    if (code == std::errc::is_a_directory)
        return messages::JournalNotRegular(path);
    return std::nullopt;
}

ArchiveError openFailure(const std::string& path, const std::error_code& code)
{
    if (const std::optional<std::string> refusal = refusalOf(path, code))
        return ArchiveError(*refusal);
    // A folder that the system would not open as a file (Windows) is told as what it is.
    try {
        const std::optional<FileIdentity> what = CurrentFileAccess().identityOf(path);
        if (what && what->kind == FileKind::Other)
            return ArchiveError(messages::JournalNotRegular(path));
    } catch (const std::system_error&) {
    }
    return ArchiveError(messages::JournalCallFailed("打开", path, code));
}

std::string folderOf(const std::string& path)
{
#ifdef _WIN32
    const std::string::size_type at = path.find_last_of("\\/");
#else
    const std::string::size_type at = path.find_last_of('/');
#endif
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::unique_ptr<OpenFile> openJournal(const std::string& path, FileMode mode)
{
    try {
        return CurrentFileAccess().open(path, journalMode(mode));
    } catch (const std::system_error& error) {
        throw openFailure(path, error.code());
    }
}

} // namespace

JournalFile::JournalFile(const std::string& path, FileMode mode) : JournalFile(path, openJournal(path, mode))
{
}

void JournalFile::admit()
{
    try {
        const FileIdentity self = file().identity();
        if (self.kind == FileKind::Link)
            throw ArchiveError(messages::JournalIsLink(path()));
        if (self.kind != FileKind::Regular)
            throw ArchiveError(messages::JournalNotRegular(path()));
        if (self.links != 1)
            throw ArchiveError(messages::JournalHasOtherNames(path(), self.links));
        // The data and index files of both editions, and the data file it is named after.
        const std::string folder = folderOf(path());
        std::vector<std::string> archiveFiles;
        for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese}) {
            const EditionFiles files = FilesOf(edition);
            archiveFiles.push_back(folder + files.DataName);
            archiveFiles.push_back(folder + files.IndexName);
        }
        const std::string suffix = ".journal";
        const bool named = path().size() > suffix.size() && path().compare(path().size() - suffix.size(), suffix.size(), suffix) == 0;
        const std::string dataPath = named ? path().substr(0, path().size() - suffix.size()) : std::string();
        if (!dataPath.empty())
            archiveFiles.push_back(dataPath);
        for (const std::string& archivePath : archiveFiles) {
            const std::optional<FileIdentity> other = CurrentFileAccess().identityOf(archivePath);
            if (other && other->sameFileAs(self))
                throw ArchiveError(messages::JournalIsArchiveFile(path(), archivePath));
            if (other && archivePath == dataPath)
                dataSize_ = other->size;
        }
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("打开", path(), error.code()));
    }
}

namespace {

bool isNotFound(const std::error_code& code)
{
#ifdef _WIN32
    if (code.category() == std::system_category() && (code.value() == 2 || code.value() == 3))
        return true;
#endif
    return code == std::errc::no_such_file_or_directory;
}

} // namespace

std::optional<JournalFile> JournalFile::openIfPresent(const std::string& path, FileMode mode)
{
    std::unique_ptr<OpenFile> file;
    try {
        file = CurrentFileAccess().open(path, journalMode(mode));
    } catch (const std::system_error& error) {
        if (isNotFound(error.code()))
            return std::nullopt;
        throw openFailure(path, error.code());
    }
    return JournalFile(path, std::move(file));
}

namespace {

std::optional<LoadedSave> loadSave(JournalFile& journal, const JournalEntry& entry)
{
    LoadedSave save;
    save.entry = entry;
    const std::uint64_t length = entry.recordEnd - entry.start;
    if (length > std::numeric_limits<std::size_t>::max())
        return std::nullopt;
    save.record.resize(std::size_t(length));
    journal.readExact(entry.start, save.record);
    if (!SaveRecordSealed(save.record))
        return std::nullopt;
    const SaveHeader& header = entry.header;
    const std::uint8_t* table = save.record.data() + SaveHeaderSize;
    save.oldBytesAt = SaveHeaderSize + std::size_t(header.rangeCount) * JournalRangeSize;
    save.ranges.reserve(header.rangeCount);
    std::uint64_t total = 0;
    std::uint64_t previousEnd = 0;
    for (std::uint32_t r = 0; r < header.rangeCount; ++r) {
        const JournalRange range = DecodeRange(table + std::size_t(r) * JournalRangeSize);
        const bool sound = range.length >= 1 && range.length <= JournalSectorSize && range.offset >= previousEnd
            && range.offset <= header.dataSize && range.length <= header.dataSize - range.offset
            && range.offset / JournalSectorSize == (range.offset + range.length - 1) / JournalSectorSize;
        if (!sound || total + range.length > header.oldLength
            || Fingerprint64({save.oldBytes() + total, range.length}) != range.oldFingerprint)
            return std::nullopt;
        previousEnd = range.offset + range.length;
        total += range.length;
        save.ranges.push_back(range);
    }
    if (total != header.oldLength)
        return std::nullopt;
    return save;
}

} // namespace

std::optional<LoadedSave> LoadSave(JournalFile& journal, const JournalEntry& entry)
{
    try {
        return loadSave(journal, entry);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::JournalOutOfMemory(journal.path()));
    }
}

namespace {

JournalScan scanJournal(JournalFile& journal)
{
    JournalScan scan;
    scan.fileSize = journal.size();
    if (scan.fileSize < JournalHeaderSize)
        return scan;
    std::array<std::uint8_t, WrappedHeaderSize> header{};
    const std::size_t headerBytes = std::size_t(std::min<std::uint64_t>(WrappedHeaderSize, scan.fileSize));
    journal.readExact(0, std::span(header.data(), headerBytes));
    const std::optional<JournalLayout> layout = DecodeJournalHeader(std::span<const std::uint8_t>(header.data(), headerBytes));
    if (!layout)
        return scan;
    scan.headerSound = true;
    scan.layout = *layout;
    // No save this program writes is larger, and no journal it keeps holds more.
    const std::uint64_t recordBound = MaxSaveRecordBytes(journal.dataFileSize());
    const std::uint64_t historyBound = JournalMaxBytes + recordBound;
    std::uint64_t scanned = 0;  // the bytes of the records read so far
    bool ended = false;         // an undo record was read: nothing follows it
    // Reads the records from `at` on, none reaching past `limit`, following on from the
    // entries read before; returns where it stopped.
    const auto readPart = [&](std::uint64_t at, std::uint64_t limit, bool older) {
        scan.soundEnd = at;
        while (at <= limit && limit - at >= DoneRecordSize) {
            std::array<std::uint8_t, SaveHeaderSize> bytes{};
            const std::size_t have = std::size_t(std::min<std::uint64_t>(SaveHeaderSize, limit - at));
            journal.readExact(at, std::span(bytes.data(), have));
            if (IsDoneMagic(bytes.data())) {
                const std::optional<std::uint64_t> sequence = DecodeDone(std::span<const std::uint8_t, DoneRecordSize>(bytes.data(), DoneRecordSize));
                if (!sequence || scan.entries.empty() || scan.entries.back().complete
                    || scan.entries.back().header.sequence != *sequence || scan.entries.back().recordEnd != at)
                    break;
                scan.entries.back().complete = true;
                scan.entries.back().end = scan.entries.back().next = at + DoneRecordSize;
                at += DoneRecordSize;
                scanned += DoneRecordSize;
                scan.soundEnd = at;
                continue;
            }
            if (IsUndoMagic(bytes.data())) {
                const std::optional<std::uint64_t> sequence = DecodeUndo(std::span<const std::uint8_t, UndoRecordSize>(bytes.data(), UndoRecordSize));
                if (!sequence || scan.entries.empty() || !scan.entries.back().complete
                    || scan.entries.back().header.sequence != *sequence || scan.entries.back().next != at)
                    break;
                // The undo of the newest save began: nothing is written after it.
                scan.entries.back().undoing = true;
                if (scan.entries.back().end == at)
                    scan.entries.back().end = at + UndoRecordSize;
                scan.soundEnd = at + UndoRecordSize;
                ended = true;
                break;
            }
            if (have < SaveHeaderSize)
                break;
            const std::optional<SaveHeader> save = DecodeSaveHeader(bytes);
            // A save follows only a completed one, with a higher number; the highest number
            // of all is never written, since no save could follow it.
            if (!save || (!scan.entries.empty() && (!scan.entries.back().complete || save->sequence <= scan.entries.back().header.sequence))
                || save->sequence == std::numeric_limits<std::uint64_t>::max())
                break;
            const std::uint64_t size = *save->recordSize();
            if (size > limit - at || size > recordBound || scanned > historyBound || size + DoneRecordSize > historyBound - scanned)
                break;
            JournalEntry entry{*save, at, at + size, at + size, false};
            entry.older = older;
            entry.next = at + size;
            scan.entries.push_back(entry);
            at += size;
            scanned += size;
            scan.soundEnd = at;
        }
        return at;
    };
    bool regular = true;
    if (!scan.layout.wrapped()) {
        readPart(scan.layout.recordsStart, scan.fileSize, false);
    } else {
        const std::uint64_t olderStart = scan.layout.olderStart;
        const std::uint64_t olderEnd = scan.layout.olderEnd;
        // The older saves, read to their end, go on from the journal's first record.
        if (olderEnd <= scan.fileSize && readPart(olderStart, olderEnd, true) == olderEnd && !ended && !scan.entries.empty()
            && scan.entries.back().complete) {
            scan.entries.back().next = scan.layout.recordsStart;
            readPart(scan.layout.recordsStart, olderStart, false);
            scan.roomEnd = olderStart;
        } else {
            regular = false;
        }
    }
    if (!scan.entries.empty() && scan.entries.back().undoing) {
        scan.unfinished = LoadSave(journal, scan.entries.back());
        scan.undoDamaged = !scan.unfinished;
    } else if (!scan.entries.empty() && !scan.entries.back().complete) {
        scan.unfinished = LoadSave(journal, scan.entries.back());
        if (!scan.unfinished) {
            // Torn while it was written: the data file was not touched by it.
            scan.soundEnd = scan.entries.back().start;
            scan.entries.pop_back();
        }
    }
    if (!regular) {
        // Older saves that do not hold together to their end: nothing is added after them
        // (the next save writes the journal anew).
        if (scan.entries.empty())
            scan.soundEnd = scan.layout.recordsStart;
        scan.roomEnd = scan.soundEnd;
    }
    return scan;
}

} // namespace

void DropLastEntry(JournalFile& journal, JournalScan& scan)
{
    const JournalEntry last = scan.entries.back();
    if (!scan.layout.wrapped()) {
        journal.truncate(last.start);
        journal.flush();
        scan.entries.pop_back();
        scan.soundEnd = scan.fileSize = last.start;
        return;
    }
    // Its records lose their magic, so that no reading ever takes them up again, nor
    // anything after them. Every one of these writes lies within one sector.
    constexpr std::array<std::uint8_t, 4> none{};
    journal.writeAll(last.start, none);
    if (last.complete)
        journal.writeAll(last.recordEnd, none);
    if (last.undoing)
        journal.writeAll(last.next, none);
    scan.entries.pop_back();
    if (!last.older) {
        journal.flush();
        scan.soundEnd = last.start;
        return;
    }
    if (scan.entries.empty()) {
        // It was the only save: the journal begins anew, empty.
        journal.truncate(JournalHeaderSize);
        journal.writeAll(0, EncodeJournalHeader());
        journal.flush();
        scan.fileSize = JournalHeaderSize;
        scan.layout = JournalLayout{};
        scan.soundEnd = JournalHeaderSize;
        scan.roomEnd = std::numeric_limits<std::uint64_t>::max();
        return;
    }
    // The older saves now end before it, and are followed by nothing: the first record
    // after the header loses its magic first, on the disk before the header changes, so
    // that nothing that was not read before is read once they end earlier.
    journal.writeAll(scan.layout.recordsStart, none);
    journal.flush();
    scan.layout.olderEnd = last.start;
    journal.writeAll(0, EncodeWrappedHeader(scan.layout.olderStart, scan.layout.olderEnd));
    journal.flush();
    scan.entries.back().next = scan.layout.recordsStart;
    scan.soundEnd = scan.layout.recordsStart;
    scan.roomEnd = scan.layout.olderStart;
}

JournalScan ScanJournal(JournalFile& journal)
{
    try {
        return scanJournal(journal);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::JournalOutOfMemory(journal.path()));
    }
}

} // namespace quorlane
