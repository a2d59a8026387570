// The system's file access off Windows: plain POSIX descriptors.
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "archive/FileAccess.h"

namespace quorlane {

namespace {

[[noreturn]] void throwErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

FileIdentity identityOfStat(const struct stat& info)
{
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.file = static_cast<std::uint64_t>(info.st_ino);
    identity.links = static_cast<std::uint64_t>(info.st_nlink);
    identity.kind = S_ISREG(info.st_mode) ? FileKind::Regular : S_ISLNK(info.st_mode) ? FileKind::Link : FileKind::Other;
    identity.size = static_cast<std::uint64_t>(info.st_size);
    return identity;
}

// A descriptor closed when it goes out of scope.
class HeldDescriptor final : public FileLock {
public:
    explicit HeldDescriptor(int fd) : fd_(fd) {}
    ~HeldDescriptor() override { ::close(fd_); }
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;

private:
    int fd_;
};

class PosixFile final : public OpenFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // The first call after the opening answers from the opening's own fstat, moments
    // before: the loads ask for the size straight after opening, and every read checks
    // what it got anyway. Every later call asks the system again.
    std::uint64_t size() override
    {
        if (const std::optional<std::uint64_t> known = std::exchange(sizeAtOpen_, std::nullopt))
            return *known;
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            throwErrno("fstat");
        return static_cast<std::uint64_t>(info.st_size);
    }
    void sizeAtOpen(std::uint64_t size) { sizeAtOpen_ = size; }

    // pread may hand back less than asked even before the end; only a 0 means the end.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override
    {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno("pread");
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    // Partial transfers are continued; a pwrite that takes nothing means the disk stopped.
    std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override
    {
        sizeAtOpen_.reset();
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno("pwrite");
            }
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

    void flush() override
    {
        while (::fsync(fd_) != 0) {
            if (errno != EINTR)
                throwErrno("fsync");
        }
    }

    void truncate(std::uint64_t length) override
    {
        sizeAtOpen_.reset();
        while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
            if (errno != EINTR)
                throwErrno("ftruncate");
        }
    }

    FileIdentity identity() override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            throwErrno("fstat");
        return identityOfStat(info);
    }

    void close() override
    {
        const int fd = fd_;
        fd_ = -1;
        // A close interrupted by a signal has still released the descriptor on Linux;
        // retrying could close another file's.
        if (::close(fd) != 0 && errno != EINTR)
            throwErrno("close");
    }

private:
    int fd_;
    std::optional<std::uint64_t> sizeAtOpen_;  // until the first size(), write or truncation
};

class PosixFileAccess final : public FileAccess {
public:
    std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) override
    {
        // The journal is opened as what its name is, never what a link points at, and
        // without waiting for a pipe's other end: the caller checks what it got.
        const bool journal = mode == FileMode::JournalRead || mode == FileMode::JournalReadWrite || mode == FileMode::JournalCreate;
        const int journalFlags = journal ? O_NOFOLLOW | O_NONBLOCK : 0;
        if (mode == FileMode::ReadWriteCreate || mode == FileMode::JournalCreate)
            return openCreating(utf8Path, journalFlags);
        const bool writing = mode == FileMode::ReadWrite || mode == FileMode::JournalReadWrite;
        const int flags = (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC | journalFlags;
        return fileOf(openRetrying(utf8Path, flags), !journal);
    }

    std::optional<FileIdentity> identityOf(const std::string& utf8Path) override
    {
        struct stat info {};
        if (::stat(utf8Path.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                return std::nullopt;
            throwErrno("stat");
        }
        return identityOfStat(info);
    }

    // flock, not fcntl: a lock of fcntl goes with the first close of any descriptor of
    // the file in this process, and a save opens and closes the data file more than once.
    std::unique_ptr<FileLock> tryLock(const std::string& utf8Path) override
    {
        const int fd = openRetrying(utf8Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throwErrno("open");
        auto held = std::make_unique<HeldDescriptor>(fd);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK || errno == EAGAIN)
                return nullptr;
            if (errno != EINTR)
                throwErrno("flock");
        }
        return held;
    }

    // The owner's write permission is what the read-only attribute is on Windows: the
    // owner gets it back, so the file is no longer read-only afterwards. Anyone else may
    // only change nothing: a file it can write through its group or other permissions
    // is left as it is (chmod would be refused), and one it cannot write gets the chmod
    // anyway, whose refusal is then the honest reason.
    void resetAttributes(const std::string& utf8Path) override
    {
        struct stat info {};
        if (::stat(utf8Path.c_str(), &info) != 0)
            throwErrno("stat");
        if ((info.st_mode & S_IWUSR) != 0)
            return;
        if (info.st_uid != ::geteuid() && ::faccessat(AT_FDCWD, utf8Path.c_str(), W_OK, AT_EACCESS) == 0)
            return;
        if (::chmod(utf8Path.c_str(), (info.st_mode & 07777) | S_IWUSR) != 0)
            throwErrno("chmod");
    }

    void remove(const std::string& utf8Path) override
    {
        if (::unlink(utf8Path.c_str()) != 0)
            throwErrno("unlink");
        syncFolderOf(utf8Path);
    }

private:
    // ::open, again for as long as a signal interrupts it; -1 with errno on failure.
    static int openRetrying(const std::string& path, int flags, mode_t permissions = 0)
    {
        int fd;
        do {
            fd = ::open(path.c_str(), flags, permissions);
        } while (fd < 0 && errno == EINTR);
        return fd;
    }

    // The file behind what openRetrying gave: its failure thrown, and a folder refused
    // (the journal's caller refuses anything but a regular file itself).
    static std::unique_ptr<PosixFile> fileOf(int fd, bool refuseFolder = true)
    {
        if (fd < 0)
            throwErrno("open");
        auto file = std::make_unique<PosixFile>(fd);
        if (!refuseFolder)
            return file;
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            throwErrno("fstat");
        if (S_ISDIR(info.st_mode))
            throw std::system_error(EISDIR, std::generic_category(), "open");
        file->sizeAtOpen(static_cast<std::uint64_t>(info.st_size));
        return file;
    }

    // Opens the file for reading and writing, creating it when missing; a file it created
    // has its folder flushed too, so that the new name survives a crash with the contents
    // the caller flushes.
    static std::unique_ptr<OpenFile> openCreating(const std::string& utf8Path, int extraFlags)
    {
        bool created = true;
        int fd = openRetrying(utf8Path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | extraFlags, 0666);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = openRetrying(utf8Path, O_RDWR | O_CLOEXEC | extraFlags);
        }
        auto file = fileOf(fd, extraFlags == 0);
        if (created)
            syncFolderOf(utf8Path);
        return file;
    }

    static void syncFolderOf(const std::string& utf8Path)
    {
        const std::string::size_type slash = utf8Path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : utf8Path.substr(0, slash);
        const int fd = openRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder that may be written but not read cannot be flushed; the file's own
        // flush is then all there is.
        if (fd < 0 && (errno == EACCES || errno == EPERM))
            return;
        if (fd < 0)
            throwErrno("open");
        const int synced = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        // Some file systems cannot flush a folder; the file's own flush is all there is.
        if (synced != 0 && error != EINVAL && error != EROFS)
            throw std::system_error(error, std::generic_category(), "fsync");
    }
};

} // namespace

FileAccess& SystemFileAccess()
{
    static PosixFileAccess access;
    return access;
}

} // namespace quorlane
