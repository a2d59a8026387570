/*
 * Passes each call to the OpenFile that the current FileAccess opened and turns a
 * std::system_error into an ArchiveError whose text depends on the file's role. Short transfers,
 * which the system does not report as errors, are caught here by comparing counts in readExact and
 * writeAll. Other exceptions, such as std::bad_alloc, pass through unchanged. A write also leaves
 * a mark that close() hands to its error message.
 */
#include "archive/CheckedFile.h"

#include <system_error>
#include <utility>

#include "archive/ArchiveError.h"
#include "archive/JournalMessages.h"

namespace quorlane {

namespace {

// The journal's texts name the call by its verb; the archive files' have one text each.
bool isJournal(FileRole role)
{
    return role == FileRole::Journal;
}

} // namespace

// The path and role are set before the body runs, so the message can use them when the open fails.
CheckedFile::CheckedFile(const std::string& path, FileMode mode, FileRole role) : path_(path), role_(role)
{
    try {
        file_ = CurrentFileAccess().open(path, mode);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::OpenFailed(role_, path_, error.code()));
    }
}

// Opens nothing itself: `file` must not be null, since the other methods use it without a test.
CheckedFile::CheckedFile(std::string path, FileRole role, std::unique_ptr<OpenFile> file)
    : path_(std::move(path)), role_(role), file_(std::move(file))
{
}

std::uint64_t CheckedFile::size()
{
    try {
        return file_->size();
    } catch (const std::system_error& error) {
        throw ArchiveError(isJournal(role_) ? messages::JournalCallFailed("读取", path_, error.code())
                                            : messages::SizeFailed(role_, path_, error.code()));
    }
}

// A short count is returned, not thrown, for callers that expect the file to end: 100 bytes asked
// where 40 remain gives 40.
std::size_t CheckedFile::readSome(std::uint64_t offset, std::span<std::uint8_t> out)
{
    try {
        return file_->readAt(offset, out);
    } catch (const std::system_error& error) {
        throw ArchiveError(isJournal(role_) ? messages::JournalCallFailed("读取", path_, error.code())
                                            : messages::ReadFailed(role_, path_, error.code()));
    }
}

void CheckedFile::readExact(std::uint64_t offset, std::span<std::uint8_t> out)
{
    const std::size_t got = readSome(offset, out);
    // The message gets the offset where the data stopped: 392 bytes asked at 1000 with 300 read
    // reports 1300.
    if (got != out.size())
        throw ArchiveError(isJournal(role_) ? messages::JournalReadEndedEarly(path_, offset + got)
                                            : messages::ReadEndedEarly(role_, path_, offset + got));
}

void CheckedFile::writeAll(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    // Set before the call, because a write that throws may already have changed part of the file.
    written_ = true;
    std::size_t put = 0;
    try {
        put = file_->writeAt(offset, data);
    } catch (const std::system_error& error) {
        throw ArchiveError(isJournal(role_) ? messages::JournalCallFailed("写入", path_, error.code())
                                            : messages::WriteFailed(path_, error.code()));
    }
    // The system took fewer bytes without raising an error; those it did take stay in the file, as
    // nothing here undoes them.
    if (put != data.size())
        throw ArchiveError(isJournal(role_) ? messages::JournalWriteShort(path_, data.size(), put)
                                            : messages::WriteShort(path_, data.size(), put));
}

void CheckedFile::truncate(std::uint64_t length)
{
    try {
        file_->truncate(length);
    } catch (const std::system_error& error) {
        // No choice by role, since the journal alone is ever cut.
        throw ArchiveError(messages::JournalCallFailed("截短", path_, error.code()));
    }
}

void CheckedFile::flush()
{
    try {
        file_->flush();
    } catch (const std::system_error& error) {
        throw ArchiveError(isJournal(role_) ? messages::JournalCallFailed("写入磁盘时", path_, error.code())
                                            : messages::FlushFailed(path_, error.code()));
    }
}

void CheckedFile::close()
{
    try {
        file_->close();
    } catch (const std::system_error& error) {
        // `written_` tells the message whether a write was attempted, as a failing close can then
        // mean that data was lost.
        throw ArchiveError(isJournal(role_) ? messages::JournalCallFailed("关闭", path_, error.code())
                                            : messages::CloseFailed(role_, path_, error.code(), written_));
    }
}

// Works on the path, not on an open file, so it can come before a ReadWrite open that a read-only
// file would refuse.
void ResetDataFileAttributes(const std::string& path)
{
    try {
        CurrentFileAccess().resetAttributes(path);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::AttributesFailed(path, error.code()));
    }
}

} // namespace quorlane
