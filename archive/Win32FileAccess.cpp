// The system's file access on Windows: Win32 handles, paths converted from UTF-8.
#include <algorithm>
#include <system_error>

#include "archive/FileAccess.h"
#include "archive/WidePath.h"
#include "archive/WindowsApi.h"

namespace quorlane {

namespace {

// Reads the thread's last error code, so it has to follow the failed call before another system
// call replaces that code.
[[noreturn]] void throwLastError(const char* what)
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

// One ReadFile or WriteFile moves at most a DWORD's worth; larger blocks go in pieces.
constexpr std::size_t MaxPiece = 1u << 30;

FileIdentity identityOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info))
        throwLastError("GetFileInformationByHandle");
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    // Widened before the shift, since a 32-bit value cannot be shifted by 32: high 1 and low 2
    // give 0x100000002.
    identity.file = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity.links = info.nNumberOfLinks;
    identity.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    // Tested before the directory bit because a junction carries both. A handle shows this bit for
    // a link only if it was opened with FILE_FLAG_OPEN_REPARSE_POINT; otherwise it refers to the
    // target.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        identity.kind = FileKind::Link;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || ::GetFileType(handle) != FILE_TYPE_DISK)
        identity.kind = FileKind::Other;
    return identity;
}

// The lock lies far beyond any archive's end: Windows locks keep other handles from
// reading and writing the bytes they cover, and the save's own handles must not be.
constexpr DWORD LockOffsetHigh = 0x40000000u;

// Owns the handle that tryLock locked: the lock lasts as long as this object, and destroying it
// releases the byte and closes the handle.
class HeldLock final : public FileLock {
public:
    explicit HeldLock(HANDLE handle) : handle_(handle) {}
    ~HeldLock() override
    {
        // The unlock has to name the same range as the lock did: one byte at this offset.
        OVERLAPPED overlapped{};
        overlapped.OffsetHigh = LockOffsetHigh;
        ::UnlockFileEx(handle_, 0, 1, 0, &overlapped);
        ::CloseHandle(handle_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    HANDLE handle_;
};

// Carries a file position to ReadFile and WriteFile: 0x123456789 becomes Offset 0x23456789 and
// OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so a call given this
// structure still finishes before it returns.
OVERLAPPED overlappedAt(std::uint64_t offset)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

// Owns its handle; INVALID_HANDLE_VALUE marks one that close() has already given up.
class Win32File final : public OpenFile {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() override
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }

    std::uint64_t size() override
    {
        LARGE_INTEGER length{};
        if (!::GetFileSizeEx(handle_, &length))
            throwLastError("GetFileSizeEx");
        return static_cast<std::uint64_t>(length.QuadPart);
    }

    // Returns fewer bytes than asked when the file ends first, and 0 for an offset at or past the
    // end; other failures throw.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        std::size_t done = 0;
        while (done < out.size()) {
            // The minimum is taken in size_t, so the cast to DWORD loses nothing. A request for
            // 2.5 GiB goes as 1, 1 and 0.5 GiB.
            const DWORD piece = static_cast<DWORD>(std::min(out.size() - done, MaxPiece));
            OVERLAPPED overlapped = overlappedAt(offset + done);
            DWORD got = 0;
            if (!::ReadFile(handle_, out.data() + done, piece, &got, &overlapped)) {
                // With an OVERLAPPED, a read that starts at or past the end fails with this code
                // instead of succeeding with 0 bytes, so it ends the loop and is not an error.
                if (::GetLastError() == ERROR_HANDLE_EOF)
                    break;
                throwLastError("ReadFile");
            }
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override
    {
        std::size_t done = 0;
        while (done < data.size()) {
            const DWORD piece = static_cast<DWORD>(std::min(data.size() - done, MaxPiece));
            OVERLAPPED overlapped = overlappedAt(offset + done);
            DWORD put = 0;
            if (!::WriteFile(handle_, data.data() + done, piece, &put, &overlapped))
                throwLastError("WriteFile");
            // A write that moves nothing would repeat forever; the caller gets the short count
            // instead.
            if (put == 0)
                break;
            done += put;
        }
        return done;
    }

    void flush() override
    {
        if (!::FlushFileBuffers(handle_))
            throwLastError("FlushFileBuffers");
    }

    // SetEndOfFile cuts or extends the file at the file pointer, so the pointer is moved first.
    // readAt and writeAt pass their own offsets and do not depend on where it is left.
    void truncate(std::uint64_t length) override
    {
        LARGE_INTEGER end{};
        end.QuadPart = static_cast<LONGLONG>(length);
        if (!::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN))
            throwLastError("SetFilePointerEx");
        if (!::SetEndOfFile(handle_))
            throwLastError("SetEndOfFile");
    }

    FileIdentity identity() override { return identityOfHandle(handle_); }

    void close() override
    {
        const HANDLE handle = handle_;
        // Cleared before the call, so that the destructor does not close the handle a second time
        // when CloseHandle fails and this throws.
        handle_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(handle))
            throwLastError("CloseHandle");
    }

private:
    HANDLE handle_;
};

class Win32FileAccess final : public FileAccess {
public:
    std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) override
    {
        const bool reading = mode == FileMode::Read || mode == FileMode::JournalRead;
        // The writing modes ask for read access too, so readAt works on files opened in them.
        const DWORD access = reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
        // The game or another tool may hold the archive open for reading; let it.
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        // OPEN_ALWAYS creates a missing file and keeps the contents of an existing one; the other
        // modes fail when the name is missing.
        const DWORD disposition = mode == FileMode::ReadWriteCreate || mode == FileMode::JournalCreate ? OPEN_ALWAYS : OPEN_EXISTING;
        // The journal: a link or junction itself, not what it points at, and a folder
        // opened too, so that the caller sees what the name is and refuses it.
        const bool journal = mode == FileMode::JournalRead || mode == FileMode::JournalReadWrite || mode == FileMode::JournalCreate;
        const DWORD flags = FILE_ATTRIBUTE_NORMAL | (journal ? FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS : 0);
        const HANDLE handle = ::CreateFileW(WidePath(utf8Path).c_str(), access, share, nullptr, disposition, flags, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throwLastError("CreateFileW");
        return std::make_unique<Win32File>(handle);
    }

    std::optional<FileIdentity> identityOf(const std::string& utf8Path) override
    {
        // Access 0 is enough to query a file's information and asks for neither reading nor
        // writing. Backup semantics let a folder be opened as well. A link is followed, so the
        // identity is that of its target.
        const HANDLE handle = ::CreateFileW(WidePath(utf8Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A missing file or a missing folder on the way to it is an answer, not a failure; any
            // other error, such as denied access, throws.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return std::nullopt;
            throwLastError("CreateFileW");
        }
        // The wrapper closes the handle on return, and also when identity() throws.
        Win32File file(handle);
        return file.identity();
    }

    // Returns null when another handle holds the lock, and throws for everything else, a missing
    // file included, since the file is not created here.
    std::unique_ptr<FileLock> tryLock(const std::string& utf8Path) override
    {
        const HANDLE handle = ::CreateFileW(WidePath(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            throwLastError("CreateFileW");
        OVERLAPPED overlapped{};
        // The locked byte is at 0x40000000 shifted left by 32, which is 2^62. Whoever is to be
        // kept out has to try this same byte.
        overlapped.OffsetHigh = LockOffsetHigh;
        if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped)) {
            // Saved before CloseHandle, which may replace it; throwLastError would then report the
            // wrong code.
            const DWORD error = ::GetLastError();
            ::CloseHandle(handle);
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
                return nullptr;
            throw std::system_error(static_cast<int>(error), std::system_category(), "LockFileEx");
        }
        return std::make_unique<HeldLock>(handle);
    }

    void resetAttributes(const std::string& utf8Path) override
    {
        // Replaces the whole settable set and does not add to it, so read-only, hidden and system
        // are cleared. DeleteFileW refuses a read-only file.
        if (!::SetFileAttributesW(WidePath(utf8Path).c_str(), FILE_ATTRIBUTE_ARCHIVE))
            throwLastError("SetFileAttributesW");
    }

    void remove(const std::string& utf8Path) override
    {
        if (!::DeleteFileW(WidePath(utf8Path).c_str()))
            throwLastError("DeleteFileW");
    }
};

} // namespace

FileAccess& SystemFileAccess()
{
    // Built on the first call and shared by later callers; it has no fields, so they share no
    // state through it.
    static Win32FileAccess access;
    return access;
}

} // namespace quorlane
