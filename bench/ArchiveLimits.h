#pragma once

// The limit of each archive operation: the fewest system calls that move exactly the bytes
// the operation moves, written with plain POSIX calls. Each reads into memory of its own,
// newly allocated as the editor's arrays are; each save writes its journal and then the
// data file, each with one fsync, as the editor's saves do. A failed or short transfer throws std::system_error.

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

// A save with its journal, over the `span` it writes: one read of the span's bytes, one
// sequential write of them into a journal file of its own beside the data file (made
// once, beforehand, as long as the span) and one fsync of it, one write of the span into
// the data file and one fsync of it.
void LimitJournaledSave(const LimitPlan& plan, const ByteRun& span);
// The limit's journal file beside the data file; removed by the caller when done.
std::string LimitJournalPath(const LimitPlan& plan);

// Locate and load the boards: the index records, then the board table: 2 reads.
struct BoardBytes {
    Bytes index, boards;
};
BoardBytes LimitLoadBoards(const LimitPlan& plan);



} // namespace quorlane::bench
