#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/IndexEntry.h"

namespace quorlane::sample {

struct SampleOptions {
    Edition edition = Edition::Japanese;
    std::int32_t officers = 41;  // 1..MaxOfficers
    std::uint64_t seed = 1;
};

inline constexpr std::int32_t MaxOfficers = 4'000'000;  // keeps every offset within signed 32 bits

// Where the generator put everything, for comparing a load against it. Offsets are
// absolute in the data file.
struct SampleLayout {
    std::string dataPath;   // the folder and the edition's data file name
    std::string indexPath;
    std::vector<IndexEntry> indexEntries;  // all IndexRecordCount records, as written
    std::array<std::int32_t, 19> subFileStarts{};  // starts of sub-files 0..18
    std::int32_t skillTableStart = 0;  // the officer count lies here, the locators after it
    std::int32_t officerCount = 0;
    std::vector<std::int32_t> recordOffsets;  // each officer's 52-byte skill record
    std::int32_t boardTableStart = 0;
    std::uint64_t dataSize = 0;
};

// Writes a realistic archive pair of the edition into `folder` (created when missing):
// 1572 index records; sub-files of assorted sizes, some with a stored size; the skill
// table with its records out of officer order and gaps between them, every id named but
// one; the board table with each officer's 49 nodes grown into a tree (SampleBoards.h),
// the officers of PlantedFaults carrying one fault each; random filler everywhere else.
// The same options always give the same bytes.
// Throws std::invalid_argument for a count outside 1..MaxOfficers, std::runtime_error
// when a file cannot be written.
SampleLayout WriteSampleArchive(const std::string& folder, const SampleOptions& options);

} // namespace quorlane::sample
