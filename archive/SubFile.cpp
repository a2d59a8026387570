/*
 * Turns the index file's records into byte offsets in the data file. SubFileStart reads the index
 * anew, adds up the extents of the records before the wanted one, and only then stores the entries
 * in the state, so a failure on the way keeps the former ones. The extent rule lives in one helper
 * that returns nothing on overflow, which lets each caller throw a message of its own.
 */
#include "archive/SubFile.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
#include <stdexcept>

#include "archive/ArchiveError.h"
#include "archive/CheckedFile.h"
#include "archive/CheckedInt32.h"
#include "archive/IndexFile.h"

namespace quorlane {

namespace {

// Rounds up to whole granules; for a negative Size that is towards zero, as the
// smallest multiple not below it.
std::optional<std::int32_t> extentOf(const IndexEntry& entry)
{
    if (entry.StoredSize != 0)
        return entry.StoredSize;
    // A Size of 5000 holds 2 whole granules with 904 bytes left over, so it takes 3, or 6144
    // bytes. The 64-bit count matters near the top: 2147483647 rounds up to 2147483648, which
    // FitInt32 must see whole to refuse.
    std::int64_t granules = entry.Size / SubFileGranule;
    if (entry.Size % SubFileGranule > 0)
        ++granules;
    return FitInt32(granules * SubFileGranule);
}

} // namespace

std::int32_t SubFileExtent(const IndexEntry& entry)
{
    const std::optional<std::int32_t> extent = extentOf(entry);
    if (!extent)
        throw ArchiveError(messages::ExtentOverflow(entry));
    return *extent;
}

std::vector<IndexEntry> ReadIndexFile(const std::string& path, int recordsNeeded)
{
    constexpr std::size_t WholeIndex = std::size_t{IndexRecordCount} * IndexRecordSize;
    CheckedFile file(path, FileMode::Read, FileRole::Index);
    const std::uint64_t length = file.size();
    if (length < std::uint64_t(recordsNeeded) * IndexRecordSize)
        throw ArchiveError(messages::IndexTooShort(path, length, recordsNeeded));

    // Bytes past IndexRecordCount records are ignored. A shorter file that still holds
    // recordsNeeded records is accepted, and the zero entries after its end have an extent of 0.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, WholeIndex));
    std::vector<IndexEntry> entries(IndexRecordCount);
    if constexpr (std::endian::native == std::endian::little) {
        // The entries hold their records as the file does: read straight into them, the
        // ones beyond the file's end left zero.
        static_assert(sizeof(IndexEntry) == IndexRecordSize && offsetof(IndexEntry, StoredSize) == 4 && offsetof(IndexEntry, Reserved) == 8);
        file.readExact(0, std::span(reinterpret_cast<std::uint8_t*>(entries.data()), wanted));
        file.close();
    } else {
        std::vector<std::uint8_t> bytes(WholeIndex, 0);
        file.readExact(0, std::span(bytes).first(wanted));
        file.close();
        for (int k = 0; k < IndexRecordCount; ++k)
            entries[k] = IndexEntry::decode(bytes.data() + std::size_t(k) * IndexRecordSize);
    }
    return entries;
}

// The entries must number at least n; with n at 0 the sum is 0. Every partial sum must fit, not
// just the last.
std::int32_t SumOfExtents(const std::vector<IndexEntry>& entries, int n, const std::string& path)
{
    std::int32_t sum = 0;
    for (int k = 0; k < n; ++k) {
        const std::optional<std::int32_t> extent = extentOf(entries[k]);
        if (!extent)
            throw ArchiveError(messages::ExtentOverflow(path, k, entries[k]));
        const std::optional<std::int32_t> next = AddInt32(sum, *extent);
        if (!next)
            throw ArchiveError(messages::StartOverflow(path, n));
        sum = *next;
    }
    return sum;
}

std::int32_t SubFileStart(ArchiveState& state, int n)
{
    // n may equal IndexRecordCount, which gives the end of the last sub-file.
    if (n < 0 || n > IndexRecordCount)
        throw std::out_of_range("SubFileStart: no such sub-file");
    std::vector<IndexEntry> entries = ReadIndexFile(state.IndexPath, n);
    const std::int32_t start = SumOfExtents(entries, n, state.IndexPath);
    state.IndexEntries = std::move(entries);
    return start;
}

} // namespace quorlane
