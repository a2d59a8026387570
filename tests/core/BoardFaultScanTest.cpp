// The scan of every board: its quick verdict on a board agrees with FindBoardFaults, its
// findings are FindBoardFaults' officer by officer however it is cut into pieces, and a
// cancel stops it between pieces.
#include <atomic>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "archive/BoardFaultScan.h"
#include "archive/BoardLinks.h"
#include "archive/BoardTable.h"
#include "core/SampleFixture.h"
#include "tools/SampleBoards.h"
#include "tools/SampleRandom.h"

namespace quorlane {
namespace {

OfficerBoard sampleBoard(sample::SampleBoardMaker& maker, std::int32_t officer)
{
    OfficerBoard board;
    maker.fill(board.Nodes[0].NodeBytes.data(), officer);
    return board;
}

// Values that make faults: other slots, the slot itself, 255, 49..254, cells at and past
// the grid's edges.
std::uint8_t mutatedValue(sample::SampleRandom& rng, int byte, int slot)
{
    if (byte >= 6) {
        const std::uint8_t limit = byte == 6 ? GridColumns : GridRows;
        return std::uint8_t(rng.chance(3) ? limit + rng.below(3) : rng.below(limit));
    }
    switch (rng.below(4)) {
    case 0: return NoLink;
    case 1: return std::uint8_t(slot);
    case 2: return std::uint8_t(rng.between(49, 254));
    default: return std::uint8_t(rng.below(SlotCount));
    }
}

TEST(BoardFaultScan, QuickVerdictAgreesWithTheFullCheck)
{
    sample::SampleBoardMaker maker(11);
    sample::SampleRandom rng(5);
    int clean = 0;
    for (int round = 0; round < 4000; ++round) {
        OfficerBoard board = sampleBoard(maker, 100 + round);
        OfficerSkills skills;
        if (round % 2 == 1) {
            for (int m = 0, count = 1 + int(rng.below(3)); m < count; ++m) {
                const int slot = int(rng.below(SlotCount));
                const int byte = int(rng.below(BoardNodeSize));
                board.Nodes[std::size_t(slot)].NodeBytes[std::size_t(byte)] = mutatedValue(rng, byte, slot);
            }
        }
        if (round % 7 == 3)
            skills.Slots[rng.below(SlotCount)] = std::uint8_t(rng.between(60, 70));
        const bool noFaults = FindBoardFaults(board, &skills).empty();
        clean += noFaults;
        ASSERT_EQ(BoardIsClean(board, &skills), noFaults) << "round " << round;
        ASSERT_EQ(BoardIsClean(board), FindBoardFaults(board).empty()) << "round " << round;
    }
    EXPECT_GT(clean, 2000);  // every untouched sample board is clean, and some mutations keep it so
}

TEST(BoardFaultScan, AChainNumberedAgainstItsOrderIsReachedAndClean)
{
    // Slot 48 is the root and every slot requires the one above it: each pass in slot
    // order reaches one more slot.
    OfficerBoard board;
    for (int s = 0; s < SlotCount; ++s)
        board.Nodes[std::size_t(s)].NodeBytes = {std::uint8_t(s == 48 ? NoLink : s + 1), NoLink, NoLink,
                                                 std::uint8_t(s == 0 ? NoLink : s - 1), NoLink, NoLink,
                                                 std::uint8_t(s % 20), std::uint8_t(s / 20)};
    EXPECT_TRUE(FindBoardFaults(board).empty());
    EXPECT_TRUE(BoardIsClean(board));

    OfficerBoard selfLinked = board;  // a link to itself on both sides matches itself
    selfLinked.Nodes[7].NodeBytes[1] = 7;
    selfLinked.Nodes[7].NodeBytes[4] = 7;
    EXPECT_FALSE(FindBoardFaults(selfLinked).empty());
    EXPECT_FALSE(BoardIsClean(selfLinked));

    board.Nodes[48].NodeBytes[0] = 0;  // and now a ring: nothing is a root
    board.Nodes[0].NodeBytes[3] = 48;
    EXPECT_FALSE(FindBoardFaults(board).empty());
    EXPECT_FALSE(BoardIsClean(board));
}

// The findings of officers first..last as FindBoardFaults gives them.
std::vector<BoardFinding> expectedFindings(const ArchiveState& state, std::int32_t first, std::int32_t last)
{
    std::vector<BoardFinding> findings;
    for (std::int32_t i = first; i <= last; ++i) {
        const OfficerSkills& skills = state.SkillRecords[std::size_t(i)];
        for (const BoardFault& fault : FindBoardFaults(state.BoardRecords[std::size_t(i)], &skills))
            findings.push_back({i, fault, skills.Slots[std::size_t(fault.slot)], FaultText(fault)});
    }
    return findings;
}

class BoardFaultScanOfSample : public ::testing::Test {
protected:
    BoardFaultScanOfSample()
    {
        state = archive.open();
        LocateBoardTable(state);
        LoadBoards(state);
    }

    testing::SampleArchive archive{{Edition::Japanese, 14, 9}};
    ArchiveState state;
};

TEST_F(BoardFaultScanOfSample, FindsTheSamePiecesWholeOrCut)
{
    const std::vector<BoardFinding> expected = expectedFindings(state, 0, 13);
    ASSERT_FALSE(expected.empty());
    for (const std::int32_t piece : {14, 1, 4, 100}) {
        BoardFaultScan scan(state);
        std::vector<BoardFinding> found;
        std::int64_t checked = 0;
        while (!scan.done())
            checked += scan.scanNext(piece, found);
        EXPECT_EQ(found, expected) << "pieces of " << piece;
        EXPECT_EQ(checked, 14);
        EXPECT_EQ(scan.officersWithFindings(), 9);  // officers 2..10 carry one fault each
        EXPECT_EQ(scan.scanNext(piece, found), 0);
    }
    BoardFaultScan part(state, 4, 8);
    std::vector<BoardFinding> found;
    part.scanNext(100, found);
    EXPECT_EQ(found, expectedFindings(state, 4, 8));
}

TEST_F(BoardFaultScanOfSample, ACancelStopsBeforeTheNextPiece)
{
    BoardFaultScan scan(state);
    std::atomic<bool> cancel{false};
    std::vector<std::int64_t> progress;
    const bool finished = RunBoardFaultScan(scan, 3, cancel, [&](std::vector<BoardFinding>&, const BoardFaultScan& s) {
        progress.push_back(s.checked());
        if (s.checked() == 6)
            cancel = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(progress, (std::vector<std::int64_t>{3, 6}));
    EXPECT_EQ(scan.nextOfficer(), 6);

    cancel = false;
    std::vector<BoardFinding> rest;
    EXPECT_TRUE(RunBoardFaultScan(scan, 3, cancel, [&](std::vector<BoardFinding>& piece, const BoardFaultScan&) {
        rest.insert(rest.end(), piece.begin(), piece.end());
    }));
    EXPECT_EQ(rest, expectedFindings(state, 6, 13));
}

TEST_F(BoardFaultScanOfSample, RefusesBoardsNotLoadedAndOfficersOutsideTheTable)
{
    EXPECT_THROW(BoardFaultScan(state, 3, 14), ArchiveError);
    EXPECT_THROW(BoardFaultScan(state, -1, 2), ArchiveError);
    EXPECT_THROW(BoardFaultScan(state, 5, 4), ArchiveError);
    state.BoardRecords.clear();
    EXPECT_THROW(BoardFaultScan{state}, ArchiveError);
}

} // namespace
} // namespace quorlane
