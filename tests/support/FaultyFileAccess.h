#pragma once

// A FileAccess for tests: passes every call on to another one (the system's unless told
// otherwise), counts the calls of each kind, records where reads and writes went, and can
// make the Nth call of a kind fail with a chosen error or (for reads and writes) move only
// part of the bytes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "archive/FileAccess.h"

namespace quorlane::testing {

enum class FileCall { Open, Size, Read, Write, Flush, Close, ResetAttributes, Truncate, Remove };

inline const char* FileCallName(FileCall call)
{
    switch (call) {
    case FileCall::Open: return "open";
    case FileCall::Size: return "size";
    case FileCall::Read: return "read";
    case FileCall::Write: return "write";
    case FileCall::Flush: return "flush";
    case FileCall::Close: return "close";
    case FileCall::ResetAttributes: return "resetAttributes";
    case FileCall::Truncate: return "truncate";
    case FileCall::Remove: return "remove";
    }
    return "?";
}

struct Transfer {
    std::string path;
    std::uint64_t offset = 0;
    std::size_t length = 0;
};

class FaultyFileAccess final : public FileAccess {
public:
    explicit FaultyFileAccess(FileAccess& inner = SystemFileAccess()) : inner_(inner) {}

    // The nth call (1-based, counted over all files) of `call` throws std::system_error
    // with `error` and does nothing else.
    void failOn(FileCall call, int nth, std::errc error) { faults_[{call, nth}] = Fault{error, false}; }
    // The nth writeAt writes only the first half of its bytes and reports that count.
    void shortWriteOn(int nth) { faults_[{FileCall::Write, nth}] = Fault{std::errc{}, true}; }
    // The nth readAt reads only the first half of what it was asked for, as where the
    // file ends (or was cut short by another program since its size was taken).
    void shortReadOn(int nth) { faults_[{FileCall::Read, nth}] = Fault{std::errc{}, true}; }
    // The nth writeAt to the file at `path` (1-based, among that file's) writes only the
    // first half of its bytes and reports that count.
    void shortWriteTo(const std::string& path, int nth) { pathFault_ = {path, nth}; }
    void clearFaults()
    {
        faults_.clear();
        pathFault_ = {};
    }

    int count(FileCall call) const
    {
        const auto found = counts_.find(call);
        return found == counts_.end() ? 0 : found->second;
    }
    const std::vector<FileCall>& calls() const { return calls_; }
    const std::vector<Transfer>& reads() const { return reads_; }
    const std::vector<Transfer>& writes() const { return writes_; }
    const std::vector<std::pair<std::string, FileMode>>& opens() const { return opens_; }
    // The reads or writes of one file.
    std::vector<Transfer> readsOf(const std::string& path) const { return of(reads_, path); }
    std::vector<Transfer> writesOf(const std::string& path) const { return of(writes_, path); }
    // Files opened through this access that are neither closed nor destroyed yet.
    int openFiles() const { return openFiles_; }

    std::unique_ptr<OpenFile> open(const std::string& utf8Path, FileMode mode) override
    {
        enter(FileCall::Open);
        opens_.emplace_back(utf8Path, mode);
        return std::make_unique<File>(*this, utf8Path, inner_.open(utf8Path, mode));
    }

    void resetAttributes(const std::string& utf8Path) override
    {
        enter(FileCall::ResetAttributes);
        inner_.resetAttributes(utf8Path);
    }

    void remove(const std::string& utf8Path) override
    {
        enter(FileCall::Remove);
        inner_.remove(utf8Path);
    }

    // Neither is counted among the calls: they are no transfer that can fail half-way,
    // and the order of a save's calls stays the one its tests know.
    std::optional<FileIdentity> identityOf(const std::string& utf8Path) override { return inner_.identityOf(utf8Path); }
    std::unique_ptr<FileLock> tryLock(const std::string& utf8Path) override { return inner_.tryLock(utf8Path); }

    // Runs `action` just before the nth call (1-based, over all kinds) goes to the inner
    // access: a test's way to stop the process between any two calls.
    void beforeCall(int nth, std::function<void()> action) { beforeCall_ = {nth, std::move(action)}; }

private:
    struct Fault {
        std::errc error;
        bool shortTransfer;
    };

    class File final : public OpenFile {
    public:
        File(FaultyFileAccess& owner, std::string path, std::unique_ptr<OpenFile> real)
            : owner_(owner), path_(std::move(path)), real_(std::move(real))
        {
            ++owner_.openFiles_;
        }
        ~File() override
        {
            if (real_)
                --owner_.openFiles_;
        }

        std::uint64_t size() override
        {
            owner_.enter(FileCall::Size);
            return real_->size();
        }

        std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override
        {
            if (owner_.enter(FileCall::Read))
                out = out.first(out.size() / 2);
            owner_.reads_.push_back({path_, offset, out.size()});
            return real_->readAt(offset, out);
        }

        std::size_t writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override
        {
            if (owner_.enter(FileCall::Write))
                data = data.first(data.size() / 2);
            if (path_ == owner_.pathFault_.first && ++owner_.pathWrites_ == owner_.pathFault_.second)
                data = data.first(data.size() / 2);
            owner_.writes_.push_back({path_, offset, data.size()});
            return real_->writeAt(offset, data);
        }

        void flush() override
        {
            owner_.enter(FileCall::Flush);
            real_->flush();
        }

        void truncate(std::uint64_t length) override
        {
            owner_.enter(FileCall::Truncate);
            real_->truncate(length);
        }

        FileIdentity identity() override { return real_->identity(); }

        // A failing close still releases the real file, as a system's failing close does.
        void close() override
        {
            try {
                owner_.enter(FileCall::Close);
            } catch (...) {
                release();
                throw;
            }
            release();
        }

    private:
        void release()
        {
            const std::unique_ptr<OpenFile> real = std::move(real_);
            --owner_.openFiles_;
            real->close();
        }

        FaultyFileAccess& owner_;
        std::string path_;
        std::unique_ptr<OpenFile> real_;
    };

    static std::vector<Transfer> of(const std::vector<Transfer>& transfers, const std::string& path)
    {
        std::vector<Transfer> found;
        for (const Transfer& transfer : transfers)
            if (transfer.path == path)
                found.push_back(transfer);
        return found;
    }

    const Fault* faultFor(FileCall call, int nth) const
    {
        const auto found = faults_.find({call, nth});
        return found == faults_.end() ? nullptr : &found->second;
    }

    // Counts the call and applies its fault: throws for an error, returns true for a
    // short transfer.
    bool enter(FileCall call)
    {
        calls_.push_back(call);
        if (beforeCall_.second && int(calls_.size()) == beforeCall_.first)
            beforeCall_.second();
        const int nth = ++counts_[call];
        const Fault* fault = faultFor(call, nth);
        if (!fault)
            return false;
        if (fault->shortTransfer)
            return true;
        throw std::system_error(std::make_error_code(fault->error), FileCallName(call));
    }

    FileAccess& inner_;
    std::map<std::pair<FileCall, int>, Fault> faults_;
    std::map<FileCall, int> counts_;
    std::vector<FileCall> calls_;
    std::vector<Transfer> reads_;
    std::vector<Transfer> writes_;
    std::vector<std::pair<std::string, FileMode>> opens_;
    int openFiles_ = 0;
    std::pair<int, std::function<void()>> beforeCall_;
    std::pair<std::string, int> pathFault_;
    int pathWrites_ = 0;
};

// Installs a file access for the length of a scope.
class ScopedFileAccess {
public:
    explicit ScopedFileAccess(FileAccess& access) : previous_(SetFileAccess(&access)) {}
    ~ScopedFileAccess() { SetFileAccess(previous_); }
    ScopedFileAccess(const ScopedFileAccess&) = delete;
    ScopedFileAccess& operator=(const ScopedFileAccess&) = delete;

private:
    FileAccess* previous_;
};

} // namespace quorlane::testing
