#include "archive/SkillTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <optional>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/ArchiveFile.h"
#include "archive/CheckedInt32.h"
#include "archive/IndexFile.h"
#include "archive/LittleEndian.h"

namespace quorlane {

namespace {

// Records are read in few large reads: neighbours closer than this are read together
// with the bytes between them, which are dropped...
constexpr std::int64_t ReadThroughGap = 4096;
// ...as long as one read stays within this many bytes.
constexpr std::int64_t MaxReadSpan = std::int64_t{8} << 20;
// Records whose span is at most this many times their own bytes are read window by
// window, in windows of this many bytes.
constexpr std::int64_t DenseSpanFactor = 2;
constexpr std::int64_t DenseWindow = std::int64_t{1} << 20;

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

} // namespace

void LoadSkillTable(ArchiveState& state)
{
    std::vector<IndexEntry> entries = ReadIndexFile(state.IndexPath, SkillTableSubFile);
    const std::int32_t start = SumOfExtents(entries, SkillTableSubFile, state.IndexPath);

    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    if (start < 0 || std::uint64_t(start) + CountSize > length)
        throw ArchiveError(messages::SkillTableOutside(state.DataPath, start, length));

    std::uint8_t countBytes[CountSize];
    data.readExact(std::uint64_t(start), countBytes);
    const std::int32_t count = ReadInt32LE(countBytes);
    if (count <= 0)
        throw ArchiveError(messages::BadOfficerCount(state.DataPath, count));
    // Checked before anything is allocated for them: a count the file cannot hold is
    // refused whatever its size.
    const std::uint64_t room = (length - std::uint64_t(start) - CountSize) / OfficerLocatorSize;
    if (std::uint64_t(count) > room)
        throw ArchiveError(messages::LocatorsDoNotFit(state.DataPath, start, count, length));

    const std::size_t locatorBytes = std::size_t(count) * OfficerLocatorSize;
    const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(locatorBytes);
    data.readExact(std::uint64_t(start) + CountSize, std::span(bytes.get(), locatorBytes));
    data.close();

    std::vector<OfficerLocator> locators;
    locators.reserve(std::size_t(count));
    for (std::int32_t k = 0; k < count; ++k) {
        OfficerLocator locator = OfficerLocator::decode(bytes.get() + std::size_t(k) * OfficerLocatorSize);
        const std::optional<std::int32_t> absolute = AddInt32(start, locator.Offset);
        if (!absolute)
            throw ArchiveError(messages::RecordOffsetOverflow(state.DataPath, k, start, locator.Offset));
        if (!recordInside(*absolute, length))
            throw ArchiveError(messages::RecordOutside(state.DataPath, k, *absolute, length));
        locator.Offset = *absolute;
        locators.push_back(locator);
    }

    state.IndexEntries = std::move(entries);
    state.OfficerCount = count;
    state.FirstRecordOffset = locators.front().Offset;
    state.Locators = std::move(locators);
    state.SkillRecords.assign(std::size_t(count), OfficerSkills{});
}

namespace {

// Reads every officer's record at its locator into `records` (OfficerCount of them); a
// failed read leaves `records` partly written, so callers read into an array they can
// drop.
void readOfficerRecords(const ArchiveState& state, std::vector<OfficerSkills>& records)
{
    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    std::int64_t spanStart = std::numeric_limits<std::int64_t>::max();
    std::int64_t spanEnd = 0;
    for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
        const std::int32_t offset = state.Locators[k].Offset;
        if (!recordInside(offset, length))
            throw ArchiveError(messages::RecordOutside(state.DataPath, k, offset, length));
        spanStart = std::min<std::int64_t>(spanStart, offset);
        spanEnd = std::max<std::int64_t>(spanEnd, std::int64_t{offset} + OfficerSkillsSize);
    }

    std::vector<std::uint8_t> piece;
    if (spanEnd - spanStart <= DenseSpanFactor * std::int64_t{state.OfficerCount} * OfficerSkillsSize + ReadThroughGap) {
        // Records that lie close together, as a table's do: the span is cut into windows,
        // the officers are sorted by the window their record starts in (one counting
        // pass, whatever their order), and each window is read through one small buffer
        // and its records copied into place. Nothing needs memory in proportion to the
        // span, and there is no comparison sort.
        const std::size_t windows = std::size_t((spanEnd - spanStart + DenseWindow - 1) / DenseWindow);
        const auto windowOf = [&](std::int32_t k) { return std::size_t((state.Locators[k].Offset - spanStart) / DenseWindow); };
        std::vector<std::size_t> firstOf(windows + 1, 0);
        for (std::int32_t k = 0; k < state.OfficerCount; ++k)
            ++firstOf[windowOf(k) + 1];
        for (std::size_t w = 0; w < windows; ++w)
            firstOf[w + 1] += firstOf[w];
        std::vector<std::size_t> next(firstOf.begin(), firstOf.end() - 1);
        const auto inWindows = std::make_unique_for_overwrite<std::int32_t[]>(std::size_t(state.OfficerCount));
        for (std::int32_t k = 0; k < state.OfficerCount; ++k)
            inWindows[next[windowOf(k)]++] = k;

        for (std::size_t w = 0; w < windows; ++w) {
            if (firstOf[w] == firstOf[w + 1])
                continue;
            // The last record of a window may reach into the next one.
            const std::int64_t from = spanStart + std::int64_t(w) * DenseWindow;
            const std::int64_t to = std::min(spanEnd, from + DenseWindow + OfficerSkillsSize - 1);
            piece.resize(std::size_t(to - from));
            data.readExact(std::uint64_t(from), piece);
            for (std::size_t m = firstOf[w]; m < firstOf[w + 1]; ++m) {
                const std::int32_t k = inWindows[m];
                std::memcpy(records[k].Slots.data(), piece.data() + (state.Locators[k].Offset - from), OfficerSkillsSize);
            }
        }
        data.close();
        return;
    }

    // Scattered records: read in offset order, neighbours together.
    const std::vector<std::int32_t> order = byOffset(state.Locators);
    std::size_t first = 0;
    while (first < order.size()) {
        spanStart = state.Locators[order[first]].Offset;
        spanEnd = spanStart + OfficerSkillsSize;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const std::int64_t offset = state.Locators[order[last]].Offset;
            const std::int64_t end = std::max(spanEnd, offset + OfficerSkillsSize);
            if (offset > spanEnd + ReadThroughGap || end - spanStart > MaxReadSpan)
                break;
            spanEnd = end;
        }
        piece.resize(std::size_t(spanEnd - spanStart));
        data.readExact(std::uint64_t(spanStart), piece);
        for (std::size_t m = first; m < last; ++m) {
            const std::int32_t k = order[m];
            std::memcpy(records[k].Slots.data(), piece.data() + (state.Locators[k].Offset - spanStart), OfficerSkillsSize);
        }
        first = last;
    }
    data.close();
}

} // namespace

void LoadOfficerSkills(ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());
    std::vector<OfficerSkills> records(state.SkillRecords.size());
    readOfficerRecords(state, records);
    state.SkillRecords = std::move(records);
}

void OpenArchive(ArchiveState& state, const std::string& dataPath, const std::string& indexPath)
{
    ArchiveState scratch;
    scratch.DataPath = dataPath;
    scratch.IndexPath = indexPath;
    LoadSkillTable(scratch);
    // Into the scratch's own zeroed records: a failure drops them with the scratch.
    readOfficerRecords(scratch, scratch.SkillRecords);

    state.DataPath = std::move(scratch.DataPath);
    state.IndexPath = std::move(scratch.IndexPath);
    state.IndexEntries = std::move(scratch.IndexEntries);
    state.OfficerCount = scratch.OfficerCount;
    state.Locators = std::move(scratch.Locators);
    state.SkillRecords = std::move(scratch.SkillRecords);
    state.FirstRecordOffset = scratch.FirstRecordOffset;
}

// Records that touch or overlap form one run, written with one write; the run's bytes
// are composed in officer order first, so that where two records share bytes the
// higher officer index wins, exactly as writing them one by one would leave it. Bytes
// between runs are never written.
void SaveOfficerSkills(const ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());

    ResetDataFileAttributes(state.DataPath);
    ArchiveFile data(state.DataPath, FileMode::ReadWrite, FileRole::Data);
    const std::uint64_t length = data.size();
    for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
        if (!recordInside(state.Locators[k].Offset, length))
            throw ArchiveError(messages::RecordBeyondEnd(state.DataPath, k, state.Locators[k].Offset, length));
    }

    const std::vector<std::int32_t> order = byOffset(state.Locators);
    std::vector<std::int32_t> members;
    std::vector<std::uint8_t> run;
    std::size_t first = 0;
    while (first < order.size()) {
        const std::int64_t runStart = state.Locators[order[first]].Offset;
        std::int64_t runEnd = runStart + OfficerSkillsSize;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const std::int64_t offset = state.Locators[order[last]].Offset;
            if (offset > runEnd)
                break;
            runEnd = std::max(runEnd, offset + OfficerSkillsSize);
        }
        members.assign(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(last));
        std::sort(members.begin(), members.end());
        run.resize(std::size_t(runEnd - runStart));
        for (const std::int32_t k : members)
            std::memcpy(run.data() + (state.Locators[k].Offset - runStart), state.SkillRecords[k].Slots.data(), OfficerSkillsSize);
        data.writeAll(std::uint64_t(runStart), run);
        first = last;
    }
    data.flush();
    data.close();
}

} // namespace quorlane
