#include "archive/SkillTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/CheckedFile.h"
#include "archive/CheckedInt32.h"
#include "archive/IndexFile.h"
#include "archive/LittleEndian.h"
#include "archive/RecordGathering.h"

namespace quorlane {

namespace {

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

// Whether a load reads the records or gives zeroed ones.
enum class Records { Read, Zeroed };

// The locators of the skill table at `start` of the open data file, made absolute, each
// record checked to lie wholly inside the file; the span of the records; and where the
// records will lie in the buffer they are read into.
struct TableLocators {
    LocatorArray locators;
    RecordSpan span;
    std::uint32_t bias = 0;
    RecordPlaces placed;
};

TableLocators readLocators(CheckedFile& data, const std::string& dataPath, std::int32_t start, std::uint64_t length, Records records)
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

    // A record may start anywhere from 0 to here: inside the file and within 32 bits.
    const std::int64_t lastStart = length < std::uint64_t(OfficerSkillsSize)
                                       ? -1
                                       : std::int64_t(std::min<std::uint64_t>(length - OfficerSkillsSize, std::numeric_limits<std::int32_t>::max()));
    try {
        // The file holds every byte of the locators (checked above): they are read in one
        // read straight into the array's unwritten memory, which on a little-endian
        // machine then holds them as the file does.
        TableLocators table;
        LocatorArray& locators = table.locators;
        AppendUnwritten(locators, std::size_t(count));
        static_assert(sizeof(OfficerLocator) == OfficerLocatorSize);
        const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(locators.data()), std::size_t(count) * OfficerLocatorSize);
        data.readExact(std::uint64_t(start) + CountSize, bytes);
        if constexpr (std::endian::native != std::endian::little) {
            for (std::size_t k = 0; k < locators.size(); ++k) {
                std::uint8_t raw[OfficerLocatorSize];
                std::memcpy(raw, &locators[k], OfficerLocatorSize);
                locators[k] = OfficerLocator::decode(raw);
            }
        }
        // Made absolute (modulo 2^32) in the pass that finds the lowest and highest
        // offset (and places the records that are read); the file's offset comes back by
        // the same sum's inverse.
        table.bias = std::uint32_t(start);
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        std::int32_t highest = std::numeric_limits<std::int32_t>::min();
        if (records == Records::Read) {
            table.placed = RebaseAndPlaceRecords(locators, table.bias);
            lowest = table.placed.lowest;
            highest = table.placed.highest;
        } else {
            for (OfficerLocator& locator : locators) {
                lowest = std::min(lowest, locator.Offset);
                highest = std::max(highest, locator.Offset);
                locator.Offset = std::int32_t(std::uint32_t(locator.Offset) + table.bias);
            }
        }
        if (std::int64_t{start} + lowest < 0 || std::int64_t{start} + highest > lastStart) [[unlikely]] {
            // Refused under the first officer whose record does not fit.
            for (std::size_t k = 0; k < locators.size(); ++k) {
                const auto relative = std::int32_t(std::uint32_t(locators[k].Offset) - table.bias);
                const std::int64_t absolute = std::int64_t{start} + relative;
                if (absolute >= 0 && absolute <= lastStart)
                    continue;
                if (!FitInt32(absolute))
                    throw ArchiveError(messages::RecordOffsetOverflow(dataPath, std::int32_t(k), start, relative));
                throw ArchiveError(messages::RecordOutside(dataPath, std::int32_t(k), std::int32_t(absolute), length));
            }
        }
        table.span.start = std::int64_t{start} + lowest;
        table.span.end = std::int64_t{start} + highest + OfficerSkillsSize;
        return table;
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(dataPath, count));
    }
}

// The records at the locators, with a failed allocation refused as a malformed archive is.
SkillArray readRecords(CheckedFile& data, const std::string& dataPath, TableLocators& table)
{
    try {
        return GatherRecords(data, table.locators, table.span, std::move(table.placed));
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(dataPath, std::int32_t(table.locators.size())));
    }
}

// The records at checked absolute locators, with a failed allocation refused as a
// malformed archive is.
SkillArray readRecords(CheckedFile& data, const std::string& dataPath, const LocatorArray& locators, const RecordSpan& span)
{
    try {
        return GatherRecords(data, locators, span);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(dataPath, std::int32_t(locators.size())));
    }
}

// What both loads of the skill table read, into memory of its own: the index, then from
// the data file the officer count and the locators, and either every record (the open)
// or as many zeroed records (LoadSkillTable).
struct SkillTableReading {
    std::vector<IndexEntry> entries;
    LocatorArray locators;
    SkillArray records;
    KnownTable onDisk;  // of the records read; unknown for zeroed ones
};

SkillTableReading readSkillTable(const std::string& indexPath, const std::string& dataPath, Records records)
{
    SkillTableReading reading;
    reading.entries = ReadIndexFile(indexPath, SkillTableSubFile);
    const std::int32_t start = SumOfExtents(reading.entries, SkillTableSubFile, indexPath);
    CheckedFile data(dataPath, FileMode::Read, FileRole::Data);
    TableLocators table = readLocators(data, dataPath, start, data.size(), records);
    if (records == Records::Read) {
        reading.records = readRecords(data, dataPath, table);
        reading.onDisk = KnownTable::LoadedLater();
    } else {
        try {
            reading.records.assign(table.locators.size(), OfficerSkills{});
        } catch (const std::bad_alloc&) {
            throw ArchiveError(messages::OutOfMemory(dataPath, std::int32_t(table.locators.size())));
        }
    }
    data.close();
    reading.locators = std::move(table.locators);
    return reading;
}

// Hands a reading over to the state; nothing here can fail.
void takeOver(ArchiveState& state, SkillTableReading&& reading) noexcept
{
    state.IndexEntries = std::move(reading.entries);
    state.OfficerCount = std::int32_t(reading.locators.size());
    state.FirstRecordOffset = reading.locators.front().Offset;
    state.Locators = std::move(reading.locators);
    state.SkillRecords = std::move(reading.records);
    state.SkillTableOnDisk = std::move(reading.onDisk);
}

} // namespace

void LoadSkillTable(ArchiveState& state)
{
    try {
        takeOver(state, readSkillTable(state.IndexPath, state.DataPath, Records::Zeroed));
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(state.DataPath));
    }
}

void LoadOfficerSkills(ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());
    try {
        CheckedFile data(state.DataPath, FileMode::Read, FileRole::Data);
        const std::uint64_t length = data.size();
        // Checked again: the file may have changed since the locators were read.
        RecordSpan span;
        for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
            const std::int32_t offset = state.Locators[k].Offset;
            if (!recordInside(offset, length))
                throw ArchiveError(messages::RecordOutside(state.DataPath, k, offset, length));
            span.take(offset);
        }
        SkillArray records = readRecords(data, state.DataPath, state.Locators, span);
        data.close();
        KnownTable onDisk = KnownTable::LoadedLater();
        state.SkillRecords = std::move(records);
        state.SkillTableOnDisk = std::move(onDisk);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(state.DataPath, state.OfficerCount));
    }
}

// The reading of LoadSkillTable with the records of LoadOfficerSkills, through one
// opening of the data file; it reaches the state, paths included, only once all of it
// succeeded.
void OpenArchive(ArchiveState& state, const std::string& dataPath, const std::string& indexPath)
{
    try {
        std::string newDataPath = dataPath;
        std::string newIndexPath = indexPath;
        SkillTableReading reading = readSkillTable(newIndexPath, newDataPath, Records::Read);
        state.DataPath = std::move(newDataPath);
        state.IndexPath = std::move(newIndexPath);
        takeOver(state, std::move(reading));
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(dataPath));
    }
}

} // namespace quorlane
