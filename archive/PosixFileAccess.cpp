// The system's file access off Windows: plain POSIX descriptors.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "archive/FileAccess.h"

namespace quorlane {

namespace {

[[noreturn]] void throwErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

class PosixFile final : public OpenFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    std::uint64_t size() override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            throwErrno("fstat");
        return static_cast<std::uint64_t>(info.st_size);
    }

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
};

class PosixFileAccess final : public FileAccess {
public:
    std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) override
    {
        const int flags = (mode == FileMode::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
        int fd;
        do {
            fd = ::open(utf8Path.c_str(), flags);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            throwErrno("open");
        auto file = std::make_unique<PosixFile>(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0)
            throwErrno("fstat");
        if (S_ISDIR(info.st_mode))
            throw std::system_error(EISDIR, std::generic_category(), "open");
        return file;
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
};

} // namespace

FileAccess& SystemFileAccess()
{
    static PosixFileAccess access;
    return access;
}

} // namespace quorlane
