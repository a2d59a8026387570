/*
 * Measures how little an open, a load or a save can cost by moving the same bytes with bare POSIX
 * calls. PlanOf turns a layout into offsets and lengths beforehand, and the Limit functions follow
 * that plan. They open files through Fd, move each run with a single pread or pwrite and close
 * explicitly, so that a failing close is reported. When a step throws, Fd's destructor closes what
 * is still open.
 */
#include "bench/ArchiveLimits.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "archive/IndexEntry.h"
#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"

namespace quorlane::bench {

namespace {

// The default argument is evaluated at the call, so errno is taken there. Callers whose failure
// sets no errno pass a code themselves.
[[noreturn]] void fail(const char* what, int error = errno)
{
    throw std::system_error(error, std::generic_category(), what);
}

// A descriptor closed on every path; close() reports a failing close.
class Fd {
public:
    Fd(const std::string& path, int flags) : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0644))
    {
        if (fd_ < 0)
            fail("open");
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    void close()
    {
        const int fd = fd_;
        // Cleared first, so that the destructor does not close the number again after a failure,
        // when it may already belong to another file.
        fd_ = -1;
        if (::close(fd) != 0)
            fail("close");
    }

private:
    int fd_;
};

Bytes readAt(const Fd& file, std::uint64_t offset, std::size_t size)
{
    // Left uninitialised, because pread overwrites the buffer and zeroing it would add to the
    // time.
    Bytes bytes{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
    const ssize_t n = ::pread(file.get(), bytes.data.get(), size, static_cast<off_t>(offset));
    if (n < 0)
        fail("pread");
    // A short read is an error here and is not continued, which keeps the count at one call; errno
    // is not set, hence EIO.
    if (static_cast<std::size_t>(n) != size)
        fail("pread came up short", EIO);
    return bytes;
}

void writeAt(const Fd& file, const std::uint8_t* data, std::size_t size, std::uint64_t offset)
{
    const ssize_t n = ::pwrite(file.get(), data, size, static_cast<off_t>(offset));
    if (n < 0)
        fail("pwrite");
    if (static_cast<std::size_t>(n) != size)
        fail("pwrite came up short", EIO);
}

void sync(const Fd& file)
{
    if (::fsync(file.get()) != 0)
        fail("fsync");
}

} // namespace

LimitPlan PlanOf(const sample::SampleLayout& layout)
{
    LimitPlan plan;
    plan.dataPath = layout.dataPath;
    plan.indexPath = layout.indexPath;
    constexpr std::uint64_t WholeIndex = std::uint64_t{IndexRecordCount} * IndexRecordSize;
    // Takes no more than the full set of index records when the file is longer, and the whole file
    // when it is shorter.
    plan.indexBytes = static_cast<std::size_t>(std::min(std::filesystem::file_size(layout.indexPath), WholeIndex));
    plan.skillTableStart = std::uint64_t(layout.skillTableStart);
    plan.countAndLocatorBytes = 4 + std::size_t(layout.officerCount) * OfficerLocatorSize;

    // Sorts a copy, as the records need not lie in officer order. Offsets 900, 100 and 500 give a
    // span from 100 with length 800 + OfficerSkillsSize, gaps included. The list must not be
    // empty.
    std::vector<std::int32_t> offsets = layout.recordOffsets;
    std::sort(offsets.begin(), offsets.end());
    plan.recordSpan.offset = std::uint64_t(offsets.front());
    plan.recordSpan.length = std::size_t(offsets.back() + OfficerSkillsSize - offsets.front());

    plan.boardTable.offset = std::uint64_t(layout.boardTableStart);
    plan.boardTable.length = std::size_t(layout.officerCount) * OfficerBoardSize;
    return plan;
}

OpenedBytes LimitOpen(const LimitPlan& plan)
{
    OpenedBytes opened;
    Fd index(plan.indexPath, O_RDONLY);
    opened.index = readAt(index, 0, plan.indexBytes);
    index.close();

    Fd data(plan.dataPath, O_RDONLY);
    opened.locators = readAt(data, plan.skillTableStart, plan.countAndLocatorBytes);
    opened.records = readAt(data, plan.recordSpan.offset, plan.recordSpan.length);
    data.close();
    return opened;
}

std::string LimitJournalPath(const LimitPlan& plan)
{
    return plan.dataPath + ".limit-journal";
}

void LimitJournaledSave(const LimitPlan& plan, const ByteRun& span)
{
    Fd data(plan.dataPath, O_RDWR);
    const Bytes bytes = readAt(data, span.offset, span.length);
    // Without O_TRUNC an existing journal is overwritten in place, so repeated saves reuse its
    // space.
    Fd journal(LimitJournalPath(plan), O_RDWR | O_CREAT);
    writeAt(journal, bytes.data.get(), bytes.size, 0);
    sync(journal);
    journal.close();
    // Comes after the journal's sync, so the old bytes are stored before the data file is touched.
    // The same bytes go back, leaving the archive's contents unchanged.
    writeAt(data, bytes.data.get(), bytes.size, span.offset);
    sync(data);
    data.close();
}

BoardBytes LimitLoadBoards(const LimitPlan& plan)
{
    BoardBytes loaded;
    Fd index(plan.indexPath, O_RDONLY);
    loaded.index = readAt(index, 0, plan.indexBytes);
    index.close();

    Fd data(plan.dataPath, O_RDONLY);
    loaded.boards = readAt(data, plan.boardTable.offset, plan.boardTable.length);
    data.close();
    return loaded;
}

} // namespace quorlane::bench
