#include "archive/JournalFile.h"

#include <system_error>

#include "archive/ArchiveError.h"
#include "archive/Fingerprint.h"
#include "archive/JournalMessages.h"

namespace quorlane {

std::string JournalPathOf(const std::string& dataPath)
{
    return dataPath + ".journal";
}

JournalFile::JournalFile(const std::string& path, FileMode mode) : path_(path)
{
    try {
        file_ = CurrentFileAccess().open(path, mode);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("打开", path_, error.code()));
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
    try {
        return JournalFile(path, CurrentFileAccess().open(path, mode));
    } catch (const std::system_error& error) {
        if (isNotFound(error.code()))
            return std::nullopt;
        throw ArchiveError(messages::JournalCallFailed("打开", path, error.code()));
    }
}

std::uint64_t JournalFile::size()
{
    try {
        return file_->size();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("读取", path_, error.code()));
    }
}

void JournalFile::readExact(std::uint64_t offset, std::span<std::uint8_t> out)
{
    std::size_t got = 0;
    try {
        got = file_->readAt(offset, out);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("读取", path_, error.code()));
    }
    if (got != out.size())
        throw ArchiveError(messages::JournalReadEndedEarly(path_, offset + got));
}

void JournalFile::writeAll(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    std::size_t put = 0;
    try {
        put = file_->writeAt(offset, data);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("写入", path_, error.code()));
    }
    if (put != data.size())
        throw ArchiveError(messages::JournalWriteShort(path_, data.size(), put));
}

void JournalFile::truncate(std::uint64_t length)
{
    try {
        file_->truncate(length);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("截短", path_, error.code()));
    }
}

void JournalFile::flush()
{
    try {
        file_->flush();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("写入磁盘时", path_, error.code()));
    }
}

void JournalFile::close()
{
    try {
        file_->close();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::JournalCallFailed("关闭", path_, error.code()));
    }
}

std::optional<LoadedSave> LoadSave(JournalFile& journal, const JournalEntry& entry)
{
    LoadedSave save;
    save.entry = entry;
    save.record.resize(std::size_t(entry.recordEnd - entry.start));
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

JournalScan ScanJournal(JournalFile& journal)
{
    JournalScan scan;
    scan.fileSize = journal.size();
    if (scan.fileSize < JournalHeaderSize)
        return scan;
    std::array<std::uint8_t, JournalHeaderSize> header{};
    journal.readExact(0, header);
    if (!JournalHeaderSound(header))
        return scan;
    scan.headerSound = true;
    std::uint64_t at = JournalHeaderSize;
    scan.soundEnd = at;
    while (scan.fileSize - at >= DoneRecordSize) {
        std::array<std::uint8_t, SaveHeaderSize> bytes{};
        const std::size_t have = std::size_t(std::min<std::uint64_t>(SaveHeaderSize, scan.fileSize - at));
        journal.readExact(at, std::span(bytes.data(), have));
        if (IsDoneMagic(bytes.data())) {
            const std::optional<std::uint64_t> sequence = DecodeDone(std::span<const std::uint8_t, DoneRecordSize>(bytes.data(), DoneRecordSize));
            if (!sequence || scan.entries.empty() || scan.entries.back().complete
                || scan.entries.back().header.sequence != *sequence)
                break;
            scan.entries.back().complete = true;
            scan.entries.back().end = at + DoneRecordSize;
            at += DoneRecordSize;
            scan.soundEnd = at;
            continue;
        }
        if (IsUndoMagic(bytes.data())) {
            const std::optional<std::uint64_t> sequence = DecodeUndo(std::span<const std::uint8_t, UndoRecordSize>(bytes.data(), UndoRecordSize));
            if (!sequence || scan.entries.empty() || !scan.entries.back().complete
                || scan.entries.back().header.sequence != *sequence)
                break;
            // The undo of the newest save began: nothing is written after it.
            scan.entries.back().undoing = true;
            scan.entries.back().end = at + UndoRecordSize;
            scan.soundEnd = at + UndoRecordSize;
            break;
        }
        if (have < SaveHeaderSize)
            break;
        const std::optional<SaveHeader> save = DecodeSaveHeader(bytes);
        // A save follows only a completed one, with a higher number.
        if (!save || (!scan.entries.empty() && (!scan.entries.back().complete || save->sequence <= scan.entries.back().header.sequence)))
            break;
        const std::uint64_t size = *save->recordSize();
        if (size > scan.fileSize - at)
            break;
        scan.entries.push_back({*save, at, at + size, at + size, false});
        at += size;
        scan.soundEnd = at;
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
    return scan;
}

} // namespace quorlane
