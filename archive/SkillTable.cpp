#include "archive/SkillTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/ArchiveFile.h"
#include "archive/CheckedInt32.h"
#include "archive/IndexFile.h"
#include "archive/LittleEndian.h"

namespace quorlane {

namespace {

// Records whose span, from the first one's start to the last one's end, is at most this
// many times their own bytes (plus ReadThroughGap) lie together, as a table's do...
constexpr std::int64_t DenseSpanFactor = 2;
// ...and up to this span they are read in one read and copied out of it in officer
// order. A larger span is read window by window, in windows of this many bytes, where
// one buffer for all of it would cost new memory on every open.
constexpr std::int64_t GatherSpanLimit = std::int64_t{32} << 20;
constexpr std::int64_t DenseWindow = std::int64_t{1} << 20;
// Other records are read in offset order in few large reads: neighbours closer than
// this are read together with the bytes between them, which are dropped...
constexpr std::int64_t ReadThroughGap = 4096;
// ...as long as one read stays within this many bytes.
constexpr std::int64_t MaxReadSpan = std::int64_t{8} << 20;
// Records that lie in no particular order are asked for this many officers ahead of
// their copy, so that the waits for memory overlap.
constexpr std::size_t PrefetchAhead = 16;

constexpr std::int32_t CountSize = 4;

bool recordInside(std::int32_t offset, std::uint64_t length)
{
    return offset >= 0 && std::uint64_t(offset) + OfficerSkillsSize <= length;
}

bool hasSkillTable(const ArchiveState& state)
{
    return state.OfficerCount > 0 && state.Locators.size() == std::size_t(state.OfficerCount)
        && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

// From the start of the first record to the end of the last.
struct RecordSpan {
    std::int64_t start = std::numeric_limits<std::int64_t>::max();
    std::int64_t end = 0;

    void take(std::int32_t offset)
    {
        start = std::min<std::int64_t>(start, offset);
        end = std::max<std::int64_t>(end, std::int64_t{offset} + OfficerSkillsSize);
    }
    std::int64_t bytes() const { return end - start; }
};

// Officer indices ordered by where their records lie (by index where they share an offset).
// A stable radix sort over the offsets, which the callers have checked to be 0 or more:
// its cost grows with the officers alone, where a comparison sort made the sort the
// slowest step of opening a large table.
std::vector<std::int32_t> byOffset(const std::vector<OfficerLocator>& locators)
{
    constexpr int DigitBits = 11;
    constexpr std::uint32_t DigitMask = (1u << DigitBits) - 1;
    const std::size_t count = locators.size();
    std::vector<std::int32_t> order(count);
    for (std::size_t k = 0; k < count; ++k)
        order[k] = static_cast<std::int32_t>(k);
    if (count < 2)
        return order;
    std::vector<std::int32_t> sorted(count);
    std::vector<std::size_t> next(std::size_t{DigitMask} + 1);
    for (int shift = 0; shift < 32; shift += DigitBits) {
        const auto digit = [&](std::int32_t k) {
            return (static_cast<std::uint32_t>(locators[std::size_t(k)].Offset) >> shift) & DigitMask;
        };
        std::fill(next.begin(), next.end(), 0);
        for (const std::int32_t k : order)
            ++next[digit(k)];
        // A digit that all offsets share leaves the order as it is.
        if (next[digit(order.front())] == count)
            continue;
        std::size_t position = 0;
        for (std::size_t& slot : next)
            position += std::exchange(slot, position);
        for (const std::int32_t k : order)
            sorted[next[digit(k)]++] = k;
        order.swap(sorted);
    }
    return order;
}

// The locators of the skill table at `start` of the open data file, made absolute, each
// record checked to lie wholly inside the file; and the span of the records.
struct TableLocators {
    std::vector<OfficerLocator> locators;
    RecordSpan span;
};

TableLocators readLocators(ArchiveFile& data, const std::string& dataPath, std::int32_t start, std::uint64_t length)
{
    if (start < 0 || std::uint64_t(start) + CountSize > length)
        throw ArchiveError(messages::SkillTableOutside(dataPath, start, length));

    std::uint8_t countBytes[CountSize];
    data.readExact(std::uint64_t(start), countBytes);
    const std::int32_t count = ReadInt32LE(countBytes);
    if (count <= 0)
        throw ArchiveError(messages::BadOfficerCount(dataPath, count));
    // Checked before anything is allocated for them: a count the file cannot hold is
    // refused whatever its size.
    const std::uint64_t room = (length - std::uint64_t(start) - CountSize) / OfficerLocatorSize;
    if (std::uint64_t(count) > room)
        throw ArchiveError(messages::LocatorsDoNotFit(dataPath, start, count, length));

    const std::size_t locatorBytes = std::size_t(count) * OfficerLocatorSize;
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(locatorBytes);
    data.readExact(std::uint64_t(start) + CountSize, std::span(bytes.get(), locatorBytes));

    // A record may start anywhere from 0 to here: inside the file and within 32 bits.
    const std::int64_t lastStart = length < std::uint64_t(OfficerSkillsSize)
                                       ? -1
                                       : std::int64_t(std::min<std::uint64_t>(length - OfficerSkillsSize, std::numeric_limits<std::int32_t>::max()));
    TableLocators table;
    table.locators.reserve(std::size_t(count));
    for (std::size_t k = 0; k < std::size_t(count); ++k) {
        OfficerLocator locator = OfficerLocator::decode(bytes.get() + k * OfficerLocatorSize);
        const std::int64_t absolute = std::int64_t{start} + locator.Offset;
        if (absolute < 0 || absolute > lastStart) [[unlikely]] {
            if (!FitInt32(absolute))
                throw ArchiveError(messages::RecordOffsetOverflow(dataPath, std::int32_t(k), start, locator.Offset));
            throw ArchiveError(messages::RecordOutside(dataPath, std::int32_t(k), std::int32_t(absolute), length));
        }
        locator.Offset = std::int32_t(absolute);
        table.locators.push_back(locator);
        table.span.take(std::int32_t(absolute));
    }
    return table;
}

// Asks for the cache line at `p` ahead of its use: to be read, or to be written.
inline void prefetchForRead(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#else
    static_cast<void>(p);
#endif
}

inline void prefetchForWrite(void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    static_cast<void>(p);
#endif
}

OfficerSkills recordAt(const std::uint8_t* bytes)
{
    OfficerSkills record;
    std::memcpy(record.Slots.data(), bytes, OfficerSkillsSize);
    return record;
}

// Every officer's record at its locator, read from the open data file; `span` is the
// records' span, every record already checked to lie inside the file.
SkillArray readRecords(ArchiveFile& data, const std::vector<OfficerLocator>& locators, const RecordSpan& span)
{
    const std::size_t count = locators.size();
    // Every record is written exactly once below, whichever way they are read.
    SkillArray records;
    AppendUnwritten(records, count);
    const bool dense = span.bytes() <= DenseSpanFactor * std::int64_t(count) * OfficerSkillsSize + ReadThroughGap;
    if (dense && span.bytes() <= GatherSpanLimit) {
        // The span is read whole, and the records are copied out of it in officer
        // order: nothing is sorted.
        const std::size_t spanBytes = std::size_t(span.bytes());
        const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(spanBytes);
        data.readExact(std::uint64_t(span.start), std::span(piece.get(), spanBytes));
        const auto at = [&](std::size_t k) { return piece.get() + (locators[k].Offset - span.start); };
        OfficerSkills* const out = records.data();
        for (std::size_t k = 0; k < count; ++k) {
            if (k + PrefetchAhead < count) {
                prefetchForRead(at(k + PrefetchAhead));
                prefetchForRead(at(k + PrefetchAhead) + OfficerSkillsSize - 1);
            }
            std::memcpy(out[k].Slots.data(), at(k), OfficerSkillsSize);
        }
        return records;
    }

    std::vector<std::uint8_t> piece;
    if (dense) {
        // A larger span is cut into windows, the officers are sorted by the window their
        // record starts in (one counting pass, whatever their order), and each window is
        // read through one buffer and its records copied into place. Nothing needs
        // memory in proportion to the span, and there is no comparison sort.
        const std::size_t windows = std::size_t((span.bytes() + DenseWindow - 1) / DenseWindow);
        const auto windowOf = [&](std::size_t k) { return std::size_t((locators[k].Offset - span.start) / DenseWindow); };
        std::vector<std::size_t> firstOf(windows + 1, 0);
        for (std::size_t k = 0; k < count; ++k)
            ++firstOf[windowOf(k) + 1];
        for (std::size_t w = 0; w < windows; ++w)
            firstOf[w + 1] += firstOf[w];
        std::vector<std::size_t> next(firstOf.begin(), firstOf.end() - 1);
        const auto inWindows = std::make_unique_for_overwrite<std::int32_t[]>(count);
        for (std::size_t k = 0; k < count; ++k)
            inWindows[next[windowOf(k)]++] = std::int32_t(k);

        for (std::size_t w = 0; w < windows; ++w) {
            if (firstOf[w] == firstOf[w + 1])
                continue;
            // The last record of a window may reach into the next one.
            const std::int64_t from = span.start + std::int64_t(w) * DenseWindow;
            const std::int64_t to = std::min(span.end, from + DenseWindow + OfficerSkillsSize - 1);
            piece.resize(std::size_t(to - from));
            data.readExact(std::uint64_t(from), piece);
            for (std::size_t m = firstOf[w]; m < firstOf[w + 1]; ++m) {
                if (m + PrefetchAhead < count) {
                    std::uint8_t* const ahead = records[std::size_t(inWindows[m + PrefetchAhead])].Slots.data();
                    prefetchForWrite(ahead);
                    prefetchForWrite(ahead + OfficerSkillsSize - 1);
                }
                const std::int32_t k = inWindows[m];
                records[k] = recordAt(piece.data() + (locators[k].Offset - from));
            }
        }
        return records;
    }

    // Scattered records: read in offset order, neighbours together.
    const std::vector<std::int32_t> order = byOffset(locators);
    std::size_t first = 0;
    while (first < order.size()) {
        const std::int64_t pieceStart = locators[order[first]].Offset;
        std::int64_t pieceEnd = pieceStart + OfficerSkillsSize;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const std::int64_t offset = locators[order[last]].Offset;
            const std::int64_t end = std::max(pieceEnd, offset + OfficerSkillsSize);
            if (offset > pieceEnd + ReadThroughGap || end - pieceStart > MaxReadSpan)
                break;
            pieceEnd = end;
        }
        piece.resize(std::size_t(pieceEnd - pieceStart));
        data.readExact(std::uint64_t(pieceStart), piece);
        for (std::size_t m = first; m < last; ++m) {
            const std::int32_t k = order[m];
            records[k] = recordAt(piece.data() + (locators[k].Offset - pieceStart));
        }
        first = last;
    }
    return records;
}

} // namespace

void LoadSkillTable(ArchiveState& state)
{
    std::vector<IndexEntry> entries = ReadIndexFile(state.IndexPath, SkillTableSubFile);
    const std::int32_t start = SumOfExtents(entries, SkillTableSubFile, state.IndexPath);
    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    TableLocators table = readLocators(data, state.DataPath, start, data.size());
    data.close();

    const std::int32_t count = std::int32_t(table.locators.size());
    state.IndexEntries = std::move(entries);
    state.OfficerCount = count;
    state.FirstRecordOffset = table.locators.front().Offset;
    state.Locators = std::move(table.locators);
    state.SkillRecords.assign(std::size_t(count), OfficerSkills{});
}

void LoadOfficerSkills(ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());
    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    // Checked again: the file may have changed since the locators were read.
    RecordSpan span;
    for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
        const std::int32_t offset = state.Locators[k].Offset;
        if (!recordInside(offset, length))
            throw ArchiveError(messages::RecordOutside(state.DataPath, k, offset, length));
        span.take(offset);
    }
    SkillArray records = readRecords(data, state.Locators, span);
    data.close();
    state.SkillRecords = std::move(records);
}

// Both loads through one opening of the data file, into arrays of its own that reach
// the state only once all of it succeeded.
void OpenArchive(ArchiveState& state, const std::string& dataPath, const std::string& indexPath)
{
    std::string newDataPath = dataPath;
    std::string newIndexPath = indexPath;
    std::vector<IndexEntry> entries = ReadIndexFile(newIndexPath, SkillTableSubFile);
    const std::int32_t start = SumOfExtents(entries, SkillTableSubFile, newIndexPath);
    ArchiveFile data(newDataPath, FileMode::Read, FileRole::Data);
    TableLocators table = readLocators(data, newDataPath, start, data.size());
    SkillArray records = readRecords(data, table.locators, table.span);
    data.close();

    state.DataPath = std::move(newDataPath);
    state.IndexPath = std::move(newIndexPath);
    state.IndexEntries = std::move(entries);
    state.OfficerCount = std::int32_t(table.locators.size());
    state.FirstRecordOffset = table.locators.front().Offset;
    state.Locators = std::move(table.locators);
    state.SkillRecords = std::move(records);
}

} // namespace quorlane
