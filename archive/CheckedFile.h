#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "archive/ArchiveMessages.h"
#include "archive/FileAccess.h"

namespace quorlane {

// One file of the archive (the index, the data file or the save journal) opened through
// the current FileAccess for the length of one operation. Every failure of the system,
// and every transfer that comes up short, is turned into an ArchiveError that names the
// file by its role and path, in that role's words. Destroying it without close() (the
// path of an operation that already failed) closes the file quietly. The journal's own
// open, with its checks of what it opened, is JournalFile's (JournalFile.h).
class CheckedFile {
public:
    // Opens the index or the data file; throws ArchiveError when the system refuses.
    CheckedFile(const std::string& path, FileMode mode, FileRole role);

    const std::string& path() const { return path_; }
    std::uint64_t size();
    // Reads up to out.size() bytes; fewer only where the file ends.
    std::size_t readSome(std::uint64_t offset, std::span<std::uint8_t> out);
    // Reads exactly out.size() bytes or throws.
    void readExact(std::uint64_t offset, std::span<std::uint8_t> out);
    // Writes all the bytes or throws; a short write is a failure.
    void writeAll(std::uint64_t offset, std::span<const std::uint8_t> data);
    void flush();
    void close();

protected:
    // Takes over a file already opened (the journal's).
    CheckedFile(std::string path, FileRole role, std::unique_ptr<OpenFile> file);
    // Cuts the file to `length` bytes: the journal's alone, since no archive file ever
    // changes size.
    void truncate(std::uint64_t length);
    OpenFile& file() { return *file_; }

private:
    std::string path_;
    FileRole role_;
    bool written_ = false;
    std::unique_ptr<OpenFile> file_;
};

// Makes the data file writable before a save, through the current FileAccess.
void ResetDataFileAttributes(const std::string& path);

} // namespace quorlane
