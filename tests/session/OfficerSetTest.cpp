// The officer set of a batch: the same officers back whichever form it keeps, and the
// smaller form kept.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "session/OfficerSet.h"

namespace quorlane {
namespace {

// Turns a list of officer numbers into one flag per officer. Each number must be below size, since
// the index is not checked.
std::vector<bool> flags(std::size_t size, const std::vector<std::size_t>& set)
{
    std::vector<bool> selected(size, false);
    for (const std::size_t at : set)
        selected[at] = true;
    return selected;
}

TEST(OfficerSet, GivesBackItsRangesInEitherForm)
{
    // The seed is fixed, so a failing case comes back on the next run.
    std::mt19937 random(7);
    // Nobody, a single officer, and officers on both sides of the 64-bit word boundaries at 64 and
    // 128.
    std::vector<std::vector<bool>> cases = {
        {},
        flags(1, {0}),
        flags(200, {63, 64, 65, 127, 128, 199}),
        flags(130, {0, 1, 2, 3, 64, 129}),
    };
    // Few, half and nearly all officers picked give short and long range lists, so that both forms
    // of the set get their turn.
    for (const double density : {0.01, 0.5, 0.97}) {
        std::bernoulli_distribution pick(density);
        std::vector<bool> selected(5000);
        for (std::size_t k = 0; k < selected.size(); ++k)
            selected[k] = pick(random);
        cases.push_back(selected);
    }
    std::vector<bool> everyOther(100'000);
    for (std::size_t k = 0; k < everyOther.size(); k += 2)
        everyOther[k] = true;
    cases.push_back(everyOther);

    for (const std::vector<bool>& selected : cases) {
        const OfficerRanges ranges = RangesOf(selected);
        const OfficerSet set(ranges);
        EXPECT_EQ(set.ranges(), ranges);
        EXPECT_EQ(set.count(), OfficersIn(ranges));
        OfficerRanges runs;
        // A run across a word boundary must come out whole: officers 63, 64 and 65 are one run
        // {63, 3}, not two that meet at 64.
        set.forEachRun([&](std::int32_t first, std::int32_t count) { runs.push_back({first, count}); });
        EXPECT_EQ(runs, ranges);
    }
}

TEST(OfficerSet, MadeFromBitsHoldsTheSameOfficersInTheSameForm)
{
    std::mt19937 random(11);
    for (const double density : {0.0, 0.002, 0.5, 0.97, 1.0}) {
        // Starts at 0, at 5, which is off a word boundary, and at 640, which is 10 * 64 and so on
        // one.
        for (const std::int32_t first : {0, 5, 640}) {
            std::bernoulli_distribution pick(density);
            std::vector<bool> selected(std::size_t(first) + 3000, false);
            // 47 words hold 3008 bits; the last 8 stay clear and must not turn into officers.
            std::vector<std::uint64_t> bits(3000 / 64 + 1, 0);
            for (std::size_t k = 0; k < 3000; ++k) {
                if (pick(random)) {
                    selected[std::size_t(first) + k] = true;
                    // Bit k stands for officer first + k: with first 5, bit 70 is bit 6 of word 1
                    // and means officer 75.
                    bits[k / 64] |= std::uint64_t{1} << (k % 64);
                }
            }
            SCOPED_TRACE(testing::Message() << density << " from " << first);
            const OfficerSet fromRanges(RangesOf(selected));
            const OfficerSet fromBits = OfficerSet::FromBits(first, bits);
            EXPECT_EQ(fromBits.ranges(), fromRanges.ranges());
            EXPECT_EQ(fromBits.count(), fromRanges.count());
            EXPECT_EQ(fromBits.heldBytes() == 0, fromRanges.heldBytes() == 0);
            // Made from bits, the set may take one 64-bit word more than the one made from ranges.
            EXPECT_LE(fromBits.heldBytes(), fromRanges.heldBytes() + 8);
            const OfficerRanges ranges = fromRanges.ranges();
            // An empty set has -1 as both its first and its last officer.
            EXPECT_EQ(fromBits.first(), ranges.empty() ? -1 : ranges.front().first);
            EXPECT_EQ(fromBits.last(), ranges.empty() ? -1 : ranges.back().first + ranges.back().count - 1);
        }
    }
}

TEST(OfficerSet, KeepsTheSmallerForm)
{
    EXPECT_EQ(OfficerSet({{0, 1'000'000}}).heldBytes(), sizeof(OfficerRange));
    OfficerRanges everyOther;
    for (std::int32_t k = 0; k < 1'000'000; k += 2)
        everyOther.push_back({k, 1});
    // 500,000 separate officers would need as many ranges; as bits they fit into 125,000 bytes.
    EXPECT_LE(OfficerSet(everyOther).heldBytes(), 1'000'000u / 8 + 8);
    // Here the ranges win: bits from officer 5 to 900,000 would take over 112,000 bytes for two
    // officers.
    EXPECT_EQ(OfficerSet({{5, 1}, {900'000, 1}}).heldBytes(), 2 * sizeof(OfficerRange));
}

} // namespace
} // namespace quorlane
