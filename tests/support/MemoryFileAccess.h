#pragma once

// A FileAccess whose files are byte vectors in memory, for the fuzzer and for tests that
// want to see exactly what an operation did to a file. It behaves as a disk does where
// that matters: an unknown path is ENOENT, a write past the end makes the file longer
// (so a save that grows a file shows), a file not writable refuses a ReadWrite open
// until resetAttributes, ReadWriteCreate makes an empty writable file where none is. It
// also keeps count of the files that are open, and treats any
// use of a closed file as a fault of the caller. Files must not be put or removed while
// one is open.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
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
        files_[path] = Stored{std::move(bytes), writable};
    }

    // The file's bytes; throws std::out_of_range for an unknown path.
    const std::vector<std::uint8_t>& bytes(const std::string& path) const { return files_.at(path).bytes; }
    bool writable(const std::string& path) const { return files_.at(path).writable; }

    // Files opened and not yet closed or destroyed.
    int openFiles() const { return openFiles_; }

    bool exists(const std::string& path) const { return files_.count(path) != 0; }

    std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) override
    {
        if (mode == FileMode::ReadWriteCreate && files_.find(utf8Path) == files_.end())
            files_[utf8Path] = Stored{{}, true};
        const auto found = files_.find(utf8Path);
        if (found == files_.end())
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "open");
        if (mode != FileMode::Read && !found->second.writable)
            throw std::system_error(std::make_error_code(std::errc::permission_denied), "open");
        return std::make_unique<File>(*this, found->second.bytes, mode);
    }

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
    };

    class File final : public OpenFile {
    public:
        File(MemoryFileAccess& owner, std::vector<std::uint8_t>& bytes, FileMode mode)
            : owner_(owner), bytes_(bytes), mode_(mode)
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
        std::vector<std::uint8_t>& bytes_;
        FileMode mode_;
        bool open_ = true;
    };

    std::map<std::string, Stored> files_;
    int openFiles_ = 0;
};

} // namespace quorlane::testing
