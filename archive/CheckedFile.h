#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "archive/ArchiveMessages.h"
#include "archive/FileAccess.h"

namespace quorlane {

// One archive file opened through the current FileAccess for the length of one
// operation. Every failure of the system, and every transfer that comes up short, is
// turned into an ArchiveError that names the file. Destroying it without close() (the
// path of an operation that already failed) closes the file quietly.
class ArchiveFile {
public:
    ArchiveFile(const std::string& path, FileMode mode, FileRole role);

    std::uint64_t size();
    // Reads up to out.size() bytes; fewer only where the file ends.
    std::size_t readSome(std::uint64_t offset, std::span<std::uint8_t> out);
    // Reads exactly out.size() bytes or throws.
    void readExact(std::uint64_t offset, std::span<std::uint8_t> out);
    // Writes all the bytes or throws; a short write is a failure.
    void writeAll(std::uint64_t offset, std::span<const std::uint8_t> data);
    void flush();
    void close();

private:
    std::string path_;
    FileRole role_;
    bool written_ = false;
    std::unique_ptr<OpenFile> file_;
};

// Makes the data file writable before a save, through the current FileAccess.
void ResetDataFileAttributes(const std::string& path);

} // namespace quorlane
