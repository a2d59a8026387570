#include "archive/ArchiveFile.h"

#include <system_error>

#include "archive/ArchiveError.h"

namespace quorlane {

ArchiveFile::ArchiveFile(const std::string& path, FileMode mode, FileRole role) : path_(path), role_(role)
{
    try {
        file_ = CurrentFileAccess().open(path, mode);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::OpenFailed(role_, path_, error.code()));
    }
}

std::uint64_t ArchiveFile::size()
{
    try {
        return file_->size();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::SizeFailed(role_, path_, error.code()));
    }
}

std::size_t ArchiveFile::readSome(std::uint64_t offset, std::span<std::uint8_t> out)
{
    try {
        return file_->readAt(offset, out);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::ReadFailed(role_, path_, error.code()));
    }
}

void ArchiveFile::readExact(std::uint64_t offset, std::span<std::uint8_t> out)
{
    const std::size_t got = readSome(offset, out);
    if (got != out.size())
        throw ArchiveError(messages::ReadEndedEarly(role_, path_, offset + got));
}

void ArchiveFile::writeAll(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    written_ = true;
    std::size_t put = 0;
    try {
        put = file_->writeAt(offset, data);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::WriteFailed(path_, error.code()));
    }
    if (put != data.size())
        throw ArchiveError(messages::WriteShort(path_, data.size(), put));
}

void ArchiveFile::flush()
{
    try {
        file_->flush();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::FlushFailed(path_, error.code()));
    }
}

void ArchiveFile::close()
{
    try {
        file_->close();
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::CloseFailed(role_, path_, error.code(), written_));
    }
}

void ResetDataFileAttributes(const std::string& path)
{
    try {
        CurrentFileAccess().resetAttributes(path);
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::AttributesFailed(path, error.code()));
    }
}

} // namespace quorlane
