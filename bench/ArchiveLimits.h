#pragma once

// The limit of each archive operation: the fewest system calls that move exactly the bytes
// the operation moves, written with plain POSIX calls. Each reads into memory of its own,
// newly allocated as the editor's arrays are, and each save ends with one fsync, as the
// editor's saves do. A failed or short transfer throws std::system_error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/SampleArchive.h"

namespace quorlane::bench {

struct ByteRun {
    std::uint64_t offset = 0;
    std::size_t length = 0;
};

// What the operations move in one generated archive, worked out from where the generator
// put everything.
struct LimitPlan {
    std::string dataPath;
    std::string indexPath;
    std::size_t indexBytes = 0;         // the index records, read from offset 0
    std::uint64_t skillTableStart = 0;  // the count, then the locators
    std::size_t countAndLocatorBytes = 0;
    ByteRun recordSpan;                 // from the first skill record to the end of the last
    std::vector<ByteRun> recordRuns;    // records that touch or overlap, one run each
    ByteRun boardTable;
};

LimitPlan PlanOf(const sample::SampleLayout& layout);

struct Bytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Open: the index records, the count with the locators, the records' span: 3 reads.
struct OpenedBytes {
    Bytes index, locators, records;
};
OpenedBytes LimitOpen(const LimitPlan& plan);

// Save of the skill records: one write per run, taken from `span` (the bytes of
// recordSpan), then one fsync. Returns the writes made.
std::size_t LimitSaveRecords(const LimitPlan& plan, const std::uint8_t* span);

// Locate and load the boards: the index records, then the board table: 2 reads.
struct BoardBytes {
    Bytes index, boards;
};
BoardBytes LimitLoadBoards(const LimitPlan& plan);

// Save of the board table: one write of `boards`, then one fsync.
void LimitSaveBoards(const LimitPlan& plan, const std::uint8_t* boards);

} // namespace quorlane::bench
