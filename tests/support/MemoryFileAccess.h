#pragma once

// A FileAccess whose files are byte vectors in memory, for the fuzzer and for tests that
// want to see exactly what an operation did to a file. It behaves as a disk does where
// that matters: an unknown path is ENOENT, a write past the end makes the file longer
// (so a save that grows a file shows), a file not writable refuses a ReadWrite open
// until resetAttributes, ReadWriteCreate makes an empty writable file where none is. It
// also keeps count of the files that are open, and treats any
// use of a closed file as a fault of the caller. Files must not be put or removed while
// one is open. The Journal modes open as their plain ones (memory holds no links); an
// alias is a second name of a file with one link, as a bind mount shows it. Locks are
// kept by path, one holder each.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/FileAccess.h"

namespace quorlane::testing {

class MemoryFileAccess final : public FileAccess {
public:
    void put(const std::string& path, std::vector<std::uint8_t> bytes, bool writable = true)
    {
        files_[path] = Stored{std::move(bytes), writable, ++lastId_};
    }

    // Makes `path` another name of the file at `target`.
    void alias(const std::string& path, const std::string& target) { aliases_[path] = target; }

    // The file's bytes; throws std::out_of_range for an unknown path.
    const std::vector<std::uint8_t>& bytes(const std::string& path) const { return files_.at(path).bytes; }
    bool writable(const std::string& path) const { return files_.at(path).writable; }

    // Files opened and not yet closed or destroyed.
    int openFiles() const { return openFiles_; }

    bool exists(const std::string& path) const { return files_.count(path) != 0; }

    std::unique_ptr<OpenFile> open(const std::string& requested, FileMode mode) override
    {
        const std::string& utf8Path = resolved(requested);
        mode = mode == FileMode::JournalRead ? FileMode::Read
            : mode == FileMode::JournalReadWrite ? FileMode::ReadWrite
            : mode == FileMode::JournalCreate ? FileMode::ReadWriteCreate
                                              : mode;
        if (mode == FileMode::ReadWriteCreate && files_.find(utf8Path) == files_.end())
            files_[utf8Path] = Stored{{}, true, ++lastId_};
        const auto found = files_.find(utf8Path);
        if (found == files_.end())
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "open");
        if (mode != FileMode::Read && !found->second.writable)
            throw std::system_error(std::make_error_code(std::errc::permission_denied), "open");
        return std::make_unique<File>(*this, found->second, mode);
    }

    std::optional<FileIdentity> identityOf(const std::string& utf8Path) override
    {
        const auto found = files_.find(resolved(utf8Path));
        if (found == files_.end())
            return std::nullopt;
        return identityOf(found->second);
    }

    std::unique_ptr<FileLock> tryLock(const std::string& requested) override
    {
        const std::string& utf8Path = resolved(requested);
        if (files_.count(utf8Path) == 0)
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "lock");
        if (!locked_.insert(utf8Path).second)
            return nullptr;
        return std::make_unique<Lock>(*this, utf8Path);
    }

    bool locked(const std::string& path) const { return locked_.count(path) != 0; }

    void resetAttributes(const std::string& utf8Path) override
    {
        const auto found = files_.find(utf8Path);
        if (found == files_.end())
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "resetAttributes");
        found->second.writable = true;
    }

    void remove(const std::string& utf8Path) override
    {
        if (files_.erase(utf8Path) == 0)
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "remove");
    }

private:
    struct Stored {
        std::vector<std::uint8_t> bytes;
        bool writable = true;
        std::uint64_t id = 0;
    };

    static FileIdentity identityOf(const Stored& stored) { return FileIdentity{1, stored.id, 1, FileKind::Regular, stored.bytes.size()}; }

    const std::string& resolved(const std::string& path) const
    {
        const auto found = aliases_.find(path);
        return found == aliases_.end() ? path : found->second;
    }

    class Lock final : public FileLock {
    public:
        Lock(MemoryFileAccess& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
        ~Lock() override { owner_.locked_.erase(path_); }

    private:
        MemoryFileAccess& owner_;
        std::string path_;
    };

    class File final : public OpenFile {
    public:
        File(MemoryFileAccess& owner, Stored& stored, FileMode mode)
            : owner_(owner), stored_(stored), bytes_(stored.bytes), mode_(mode)
        {
            ++owner_.openFiles_;
        }
        ~File() override
        {
            if (open_)
                --owner_.openFiles_;
        }

        std::uint64_t size() override
        {
            mustBeOpen();
            return bytes_.size();
        }

        std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override
        {
            mustBeOpen();
            if (offset >= bytes_.size())
                return 0;
            const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
            std::memcpy(out.data(), bytes_.data() + offset, count);
            return count;
        }

        std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override
        {
            mustBeOpen();
            if (mode_ == FileMode::Read)
                throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor), "write");
            if (data.empty())
                return 0;
            if (offset + data.size() > bytes_.size())
                bytes_.resize(offset + data.size());
            std::memcpy(bytes_.data() + offset, data.data(), data.size());
            return data.size();
        }

        void flush() override { mustBeOpen(); }

        void truncate(std::uint64_t length) override
        {
            mustBeOpen();
            if (mode_ == FileMode::Read)
                throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor), "truncate");
            bytes_.resize(length);
        }

        FileIdentity identity() override
        {
            mustBeOpen();
            // Its length as it is now, as a system's file reports it.
            return identityOf(stored_);
        }

        void close() override
        {
            mustBeOpen();
            open_ = false;
            --owner_.openFiles_;
        }

    private:
        void mustBeOpen() const
        {
            if (!open_)
                throw std::logic_error("a closed file was used");
        }

        MemoryFileAccess& owner_;
        Stored& stored_;
        std::vector<std::uint8_t>& bytes_;
        FileMode mode_;
        bool open_ = true;
    };

    std::map<std::string, Stored> files_;
    std::map<std::string, std::string> aliases_;
    std::set<std::string> locked_;
    std::uint64_t lastId_ = 0;
    int openFiles_ = 0;
};

} // namespace quorlane::testing
