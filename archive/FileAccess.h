#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace quorlane {

// How an archive file is opened. ReadWrite keeps the contents: it never creates a file
// and never truncates one. ReadWriteCreate, for the save journal alone, opens the same
// way but creates an empty file where none is. The Journal modes are the save journal's
// own: as Read, ReadWrite and ReadWriteCreate, but never through a symbolic link (or
// other reparse point: the link itself is opened, and identity() says so) and never
// waiting on a pipe or device, so that the caller can check what it opened.
enum class FileMode { Read, ReadWrite, ReadWriteCreate, JournalRead, JournalReadWrite, JournalCreate };

// What kind of thing a name leads to: a regular file, a symbolic link (or reparse point)
// itself, or anything else (a folder, a pipe, a device).
enum class FileKind { Regular, Link, Other };

// Which file an open file or a path is: the device (the volume's serial number on
// Windows) and the file's number on it (inode; file index), with its count of names.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t links = 1;
    FileKind kind = FileKind::Regular;
    std::uint64_t size = 0;  // its length in bytes

    bool sameFileAs(const FileIdentity& other) const { return device == other.device && file == other.file; }
};

// An exclusive lock on a file, held until it is destroyed.
class FileLock {
public:
    virtual ~FileLock() = default;
};

// An open archive file. Every call throws std::system_error carrying the system's error
// code when the system refuses it; the archive code turns that into an ArchiveError.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // The file's length in bytes.
    virtual std::uint64_t size() = 0;
    // Reads up to out.size() bytes at a 0-based offset; returns how many were read,
    // fewer only where the file ends.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
    // Writes the bytes at a 0-based offset; returns how many the system took. Fewer
    // than asked means the disk stopped taking them, which callers treat as a failure.
    virtual std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
    // Pushes everything written so far to the disk.
    virtual void flush() = 0;
    // Cuts the file to `length` bytes (the save journal alone).
    virtual void truncate(std::uint64_t length) = 0;
    // Which file this is (the link itself, for a Journal mode that opened one).
    virtual FileIdentity identity() = 0;
    // Closes the file and reports a failing close. A file destroyed without close()
    // is closed silently (the path for an operation that already failed).
    virtual void close() = 0;
};

// The seam through which every archive operation reaches the disk. Tests install their
// own to make any single call fail.
class FileAccess {
public:
    virtual ~FileAccess() = default;

    virtual std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) = 0;
    // Makes the file writable before a save. Windows: the archive attribute alone,
    // which clears read-only, hidden and system. Elsewhere: adds the owner's write
    // permission when it is missing and changes nothing else; a file this user does not
    // own and may already write (through its group or other permissions) is left as
    // it is.
    virtual void resetAttributes(const std::string& utf8Path) = 0;
    // Deletes a file (the save journal alone, once it holds nothing).
    virtual void remove(const std::string& utf8Path) = 0;
    // Which file the path names, through symbolic links; nullopt when there is none.
    virtual std::optional<FileIdentity> identityOf(const std::string& utf8Path) = 0;
    // Takes an exclusive lock on an existing file (followed through links) without
    // waiting: nullptr when another holder has it. The lock keeps every other lock of
    // this kind out, whatever program asks, and neither reads nor writes of the file;
    // it creates no file.
    virtual std::unique_ptr<FileLock> tryLock(const std::string& utf8Path) = 0;
};

// The system's own file access (POSIX or Win32).
FileAccess& SystemFileAccess();
// The file access in use: the system's unless a test installed another.
FileAccess& CurrentFileAccess();
// Installs a file access (nullptr restores the system's); returns the one it replaces.
FileAccess* SetFileAccess(FileAccess* access);

} // namespace quorlane
