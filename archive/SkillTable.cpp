#include "archive/SkillTable.h"

#include <algorithm>
#include <cstring>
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
std::vector<std::int32_t> byOffset(const std::vector<OfficerLocator>& locators)
{
    std::vector<std::int32_t> order(locators.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::int32_t>(k);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return std::pair(locators[a].Offset, a) < std::pair(locators[b].Offset, b);
    });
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

    std::vector<std::uint8_t> bytes(std::size_t(count) * OfficerLocatorSize);
    data.readExact(std::uint64_t(start) + CountSize, bytes);
    data.close();

    std::vector<OfficerLocator> locators(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        OfficerLocator locator = OfficerLocator::decode(bytes.data() + std::size_t(k) * OfficerLocatorSize);
        const std::optional<std::int32_t> absolute = AddInt32(start, locator.Offset);
        if (!absolute)
            throw ArchiveError(messages::RecordOffsetOverflow(state.DataPath, k, start, locator.Offset));
        if (!recordInside(*absolute, length))
            throw ArchiveError(messages::RecordOutside(state.DataPath, k, *absolute, length));
        locator.Offset = *absolute;
        locators[std::size_t(k)] = locator;
    }

    state.IndexEntries = std::move(entries);
    state.OfficerCount = count;
    state.FirstRecordOffset = locators.front().Offset;
    state.Locators = std::move(locators);
    state.SkillRecords.assign(std::size_t(count), OfficerSkills{});
}

void LoadOfficerSkills(ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());

    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
        if (!recordInside(state.Locators[k].Offset, length))
            throw ArchiveError(messages::RecordOutside(state.DataPath, k, state.Locators[k].Offset, length));
    }

    const std::vector<std::int32_t> order = byOffset(state.Locators);
    std::vector<OfficerSkills> records(state.SkillRecords.size());
    std::vector<std::uint8_t> span;
    std::size_t first = 0;
    while (first < order.size()) {
        const std::int64_t spanStart = state.Locators[order[first]].Offset;
        std::int64_t spanEnd = spanStart + OfficerSkillsSize;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const std::int64_t offset = state.Locators[order[last]].Offset;
            const std::int64_t end = std::max(spanEnd, offset + OfficerSkillsSize);
            if (offset > spanEnd + ReadThroughGap || end - spanStart > MaxReadSpan)
                break;
            spanEnd = end;
        }
        span.resize(std::size_t(spanEnd - spanStart));
        data.readExact(std::uint64_t(spanStart), span);
        for (std::size_t m = first; m < last; ++m) {
            const std::int32_t k = order[m];
            std::memcpy(records[k].Slots.data(), span.data() + (state.Locators[k].Offset - spanStart), OfficerSkillsSize);
        }
        first = last;
    }
    data.close();

    state.SkillRecords = std::move(records);
}

void OpenArchive(ArchiveState& state, const std::string& dataPath, const std::string& indexPath)
{
    ArchiveState scratch;
    scratch.DataPath = dataPath;
    scratch.IndexPath = indexPath;
    LoadSkillTable(scratch);
    LoadOfficerSkills(scratch);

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
