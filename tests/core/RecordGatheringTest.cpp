// The gathering of skill records into officer order, apart from the format: which reads
// each layout of records takes, and that every officer gets the bytes at its locator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "archive/CheckedFile.h"
#include "archive/RecordGathering.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "support/TestFiles.h"

namespace quorlane {
namespace {

using testing::Bytes;
using namespace gathering;

std::vector<OfficerLocator> locatorsAt(const std::vector<std::int32_t>& offsets)
{
    std::vector<OfficerLocator> locators;
    for (const std::int32_t offset : offsets)
        locators.push_back({offset, 0});
    return locators;
}

// The order a stable sort by offset gives.
std::vector<std::int32_t> stableOrder(const std::vector<std::int32_t>& offsets)
{
    std::vector<std::int32_t> order(offsets.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return offsets[a] < offsets[b]; });
    return order;
}

TEST(RecordGatheringTest, OfficersAreOrderedByOffsetThenByIndex)
{
    std::mt19937 random(11);
    std::vector<std::int32_t> many(20'000);
    for (std::int32_t& offset : many)  // few distinct values: many ties
        offset = std::int32_t(random() % 3000) * 52;
    std::vector<std::int32_t> wide(5000);
    for (std::int32_t& offset : wide)  // every digit of the sort in use
        offset = std::int32_t(random() & 0x7FFFFFFF);

    const std::vector<std::vector<std::int32_t>> cases = {
        {},
        {42},
        {7, 7, 7},
        {0x7FFFFFFF, 0, 2048, 2047, 1 << 11, 1 << 22, (1 << 22) - 1, 0},
        {1 << 30, 1 << 29, 1 << 30, 1 << 29},  // equal low digits, different high ones
        many,
        wide,
    };
    for (const std::vector<std::int32_t>& offsets : cases) {
        SCOPED_TRACE(::testing::Message() << offsets.size() << " officers");
        EXPECT_EQ(ByOffset(locatorsAt(offsets)), stableOrder(offsets));
    }
}

// A layout of records in a file of `fileSize` bytes of filler.
struct GatherCase {
    const char* what;
    std::vector<std::int32_t> offsets;
    std::size_t fileSize;
    int reads;  // how many reads the gathering takes
};

std::vector<std::int32_t> shuffledTouching(std::int32_t officers, std::int32_t first)
{
    std::vector<std::int32_t> offsets(static_cast<std::size_t>(officers));
    for (std::int32_t k = 0; k < officers; ++k)
        offsets[std::size_t(k)] = first + 52 * k;
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(std::uint32_t(officers)));
    return offsets;
}

std::vector<GatherCase> gatherCases()
{
    const std::int32_t gap = std::int32_t(ReadThroughGap);
    // Touching records in officer order, longer than one read of scattered records may
    // be, with one record far off so that the whole is not dense.
    const std::int32_t longRun = std::int32_t(MaxReadSpan / 52) + 100;
    std::vector<std::int32_t> run(static_cast<std::size_t>(longRun));
    for (std::int32_t k = 0; k < longRun; ++k)
        run[std::size_t(k)] = 52 * k;
    run.back() = 3 * std::int32_t(MaxReadSpan);
    // More touching records than one read of their span takes: window by window.
    const std::int32_t manyOfficers = std::int32_t(GatherSpanLimit / 52) + 20'000;
    return {
        {"touching, shuffled: one read", shuffledTouching(3000, 100), 3000 * 52 + 300, 1},
        {"sharing offsets", {100, 100, 152, 100, 152}, 400, 1},
        {"a record ending at the file's end", {0, 348}, 400, 1},
        {"scattered, neighbours exactly the gap apart: read together", {0, 52 + gap, 2 * (52 + gap)}, 20'000, 1},
        {"scattered, a byte more than the gap apart: read alone", {0, 52 + gap + 1, 2 * (52 + gap + 1)}, 20'000, 3},
        {"a run longer than one scattered read, and one far off", run, std::size_t(run.back()) + 52, 3},
        {"a span larger than one read: window by window", shuffledTouching(manyOfficers, 10),
         std::size_t(manyOfficers) * 52 + 10,
         int((std::int64_t(manyOfficers) * 52 + DenseWindow - 1) / DenseWindow)},
    };
}

TEST(RecordGatheringTest, EveryOfficerGetsTheBytesAtItsLocator)
{
    for (const GatherCase& c : gatherCases()) {
        SCOPED_TRACE(c.what);
        Bytes file(c.fileSize);
        std::uint32_t filler = 3;
        for (std::uint8_t& byte : file) {
            filler = filler * 1664525u + 1013904223u;
            byte = std::uint8_t(filler >> 24);
        }
        testing::MemoryFileAccess memory;
        memory.put("data", file);
        testing::FaultyFileAccess access(memory);
        const testing::ScopedFileAccess installed(access);

        const std::vector<OfficerLocator> locators = locatorsAt(c.offsets);
        RecordSpan span;
        for (const std::int32_t offset : c.offsets)
            span.take(offset);
        CheckedFile data("data", FileMode::Read, FileRole::Data);
        const SkillArray records = GatherRecords(data, locators, span);
        data.close();

        EXPECT_EQ(access.count(testing::FileCall::Read), c.reads);
        for (const testing::Transfer& read : access.reads()) {
            EXPECT_GE(read.offset, std::uint64_t(span.start));
            EXPECT_LE(read.offset + read.length, std::uint64_t(span.end));
            EXPECT_LE(read.length, std::size_t(std::max(MaxReadSpan, std::min(span.bytes(), GatherSpanLimit))));
        }
        ASSERT_EQ(records.size(), c.offsets.size());
        for (std::size_t k = 0; k < c.offsets.size(); ++k)
            ASSERT_EQ(0, std::memcmp(records[k].Slots.data(), file.data() + c.offsets[k], 52)) << "officer " << k;
    }
}

} // namespace
} // namespace quorlane
