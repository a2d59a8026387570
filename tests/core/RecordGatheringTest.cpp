// The reading of skill records, apart from the format: which reads each layout of records
// takes (one per stretch), and that every officer sees the bytes at its locator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "archive/CheckedFile.h"
#include "archive/LocatorPass.h"
#include "archive/RecordGathering.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "support/TestFiles.h"

namespace quorlane {
namespace {

using testing::Bytes;

LocatorArray locatorsAt(const std::vector<std::int32_t>& offsets)
{
    LocatorArray locators;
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
    const std::int32_t page = std::int32_t(StretchPage);
    // Touching records in officer order, with one record far off.
    std::vector<std::int32_t> run(20'000);
    for (std::size_t k = 0; k < run.size(); ++k)
        run[k] = 52 * std::int32_t(k);
    run.back() = 3 * (1 << 20);
    // More than the 32 MiB that the open once read in windows.
    const std::int32_t manyOfficers = std::int32_t((std::int64_t{32} << 20) / 52) + 20'000;
    // Touching records, every fourth officer's on the first pages: most pages hold the
    // start of no fourth officer's record.
    std::vector<std::int32_t> fourthsFirst(4000);
    for (std::size_t k = 0; k < fourthsFirst.size(); ++k) {
        const std::size_t slot = k % 4 == 0 ? k / 4 : fourthsFirst.size() / 4 + (k - k / 4 - 1);
        fourthsFirst[k] = 52 * std::int32_t(slot);
    }
    // Touching records but for a gap of a page less one byte, on every page.
    std::vector<std::int32_t> gapped;
    for (std::int32_t at = 0; gapped.size() < 2000; at += 52)
        gapped.push_back(at % (2 * page) < 52 * 10 ? at : (at + page - 1));
    return {
        {"touching, shuffled: one read", shuffledTouching(3000, 100), 3000 * 52 + 300, 1},
        {"touching, every fourth officer's first: one read", fourthsFirst, 4000 * 52, 1},
        {"sharing offsets", {100, 100, 152, 100, 152}, 400, 1},
        {"sharing offsets, officer 0's not the lowest", {152, 100, 120, 152, 100, 300}, 400, 1},
        {"a record ending at the file's end", {0, 348}, 400, 1},
        {"records on neighbouring pages: read together", {0, page + 100, 2 * page + 200}, 20'000, 1},
        {"a page free of records between them: read apart", {0, 2 * page + 52, 4 * page + 104}, 20'000, 3},
        {"a run of touching records, and one far off", run, std::size_t(run.back()) + 52, 2},
        {"gaps shorter than a page on every page: one read", gapped, std::size_t(gapped.back()) + 52, 1},
        {"a span larger than 32 MiB: one read", shuffledTouching(manyOfficers, 10), std::size_t(manyOfficers) * 52 + 10, 1},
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

        const LocatorArray locators = locatorsAt(c.offsets);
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
        }
        ASSERT_EQ(records.size(), c.offsets.size());
        for (std::size_t k = 0; k < c.offsets.size(); ++k)
            ASSERT_EQ(0, std::memcmp(records[k].Slots.data(), file.data() + c.offsets[k], 52)) << "officer " << k;

        // Written, each officer's record is its own, whichever records share bytes.
        SkillArray written = records;
        for (std::size_t k = 0; k < c.offsets.size(); ++k)
            written[k].Slots[0] = std::uint8_t(k);
        for (std::size_t k = 0; k < c.offsets.size(); ++k) {
            ASSERT_EQ(written[k].Slots[0], std::uint8_t(k)) << "officer " << k;
            ASSERT_EQ(0, std::memcmp(written[k].Slots.data() + 1, file.data() + c.offsets[k] + 1, 51)) << "officer " << k;
        }
    }
}

// The pass over the locators that a processor with AVX2 runs gives what the baseline pass
// gives: offsets anywhere in 32 bits, biases that wrap, counts not a multiple of a lane.
TEST(RecordGatheringTest, ThePassOverTheLocatorsIsTheSameOnEveryProcessor)
{
    std::mt19937 random(5);
    for (const std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{33}, std::size_t{10'001}}) {
        for (const std::uint32_t bias : {0u, 35'654u, 0xFFFF'FF00u}) {
            SCOPED_TRACE(::testing::Message() << count << " locators, bias " << bias);
            LocatorArray locators(count);
            for (OfficerLocator& locator : locators)
                locator = {std::int32_t(random()), std::uint32_t(random())};
            LocatorArray baseline = locators;
            std::vector<std::uint32_t> places(count);
            std::vector<std::uint32_t> baselinePlaces(count);
            const auto origin = std::uint32_t(locators[0].Offset);
            const OffsetBounds bounds = RebaseLocators(locators.data(), places.data(), count, bias, origin);
            const OffsetBounds expected = RebaseLocatorsBaseline(baseline.data(), baselinePlaces.data(), count, bias, origin);
            EXPECT_EQ(bounds.lowest, expected.lowest);
            EXPECT_EQ(bounds.highest, expected.highest);
            EXPECT_EQ(places, baselinePlaces);
            EXPECT_TRUE(locators == baseline);
            EXPECT_EQ(places[0], 0u);
        }
    }
}

} // namespace
} // namespace quorlane
