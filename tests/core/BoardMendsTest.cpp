// Which faults have a plain mend and which bytes it writes: the counterpart into the first
// byte holding 255 (none when the side is full), a stray value cleared, a node off the
// grid moved to the nearest free cell; none for the faults whose mend is the user's choice.
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "archive/BoardLinks.h"
#include "archive/BoardMends.h"

namespace quorlane {
namespace {

// Slot s in cell s (rows 0..2), each slot required by the one before it, which unlocks it.
OfficerBoard chainBoard()
{
    // Bytes 0 to 2 of a node hold the slots it requires, 3 to 5 the slots it unlocks, 6 and 7 its
    // column and row on a grid 20 cells wide. Slot 25, for example, requires 24, unlocks 26 and
    // lies at column 5, row 1. Slot 0 requires nothing and slot 48 unlocks nothing.
    OfficerBoard board;
    for (int s = 0; s < SlotCount; ++s)
        board.Nodes[std::size_t(s)].NodeBytes = {std::uint8_t(s == 0 ? NoLink : s - 1), NoLink, NoLink,
                                                 std::uint8_t(s == 48 ? NoLink : s + 1), NoLink, NoLink,
                                                 std::uint8_t(s % 20), std::uint8_t(s / 20)};
    return board;
}

// Changes one side of a link only. The matching byte in the other node stays as it was, which is
// how the cases break the chain.
void set(OfficerBoard& board, int slot, int byte, int value)
{
    board.Nodes[std::size_t(slot)].NodeBytes[std::size_t(byte)] = std::uint8_t(value);
}

// Here slot is where the fault is reported and node is the one whose byte the mend writes; they
// differ when a counterpart is added.
BoardMend linkMend(MendKind kind, int slot, int node, int byte, int value)
{
    return {kind, slot, node, byte, std::uint8_t(value)};
}

// A move touches no link byte, so byte is -1 and the link value stays NoLink; the slot at fault is
// also the node moved.
BoardMend moveMend(int slot, int x, int y)
{
    return {MendKind::MoveOntoGrid, slot, slot, -1, NoLink, std::uint8_t(x), std::uint8_t(y)};
}

struct MendCase {
    const char* name;
    std::function<void(OfficerBoard&)> edit;
    FaultKind kind;
    int slot;
    std::optional<BoardMend> mend;
};

TEST(BoardMends, EachFaultsPlainMendOrNone)
{
    constexpr auto Req = FaultKind::RequirementWithoutUnlock;
    constexpr auto Unl = FaultKind::UnlockWithoutRequirement;
    // A missing counterpart goes into the other node: slot 6 requires 5, so 6 is written into slot
    // 5. For moves, the cell number is 20 * Y + X: column 30, row 0 is cell 30, drawn at column
    // 10, row 1, and column 201 is cell 201, column 1 of row 10, brought up to the bottom row 7.
    // In the tie, the free cells next to (14, 7) are 134, 153 and 155, and 134 is (14, 6).
    const std::vector<MendCase> cases = {
        {"unlock missing", [](OfficerBoard& b) { set(b, 5, 3, NoLink); }, Req, 6,
         linkMend(MendKind::AddCounterpartLink, 6, 5, 3, 6)},
        {"unlock missing, first byte stray", [](OfficerBoard& b) { set(b, 5, 3, 100); }, Req, 6,
         linkMend(MendKind::AddCounterpartLink, 6, 5, 4, 6)},
        {"unlock side full",
         [](OfficerBoard& b) {
             set(b, 5, 3, 20);
             set(b, 5, 4, 21);
             set(b, 5, 5, 22);
         },
         Req, 6, std::nullopt},
        {"requirement missing", [](OfficerBoard& b) { set(b, 6, 0, NoLink); }, Unl, 5,
         linkMend(MendKind::AddCounterpartLink, 5, 6, 0, 5)},
        {"requirement missing into the last byte",
         [](OfficerBoard& b) {
             set(b, 6, 0, 30);
             set(b, 6, 1, 31);
         },
         Unl, 5, linkMend(MendKind::AddCounterpartLink, 5, 6, 2, 5)},
        {"requirement side full",
         [](OfficerBoard& b) {
             set(b, 6, 0, 30);
             set(b, 6, 1, 31);
             set(b, 6, 2, 32);
         },
         Unl, 5, std::nullopt},
        {"stray value", [](OfficerBoard& b) { set(b, 8, 4, 200); }, FaultKind::StrayLinkValue, 8,
         linkMend(MendKind::ClearLinkByte, 8, 8, 4, NoLink)},
        {"X + 20, Y - 1: back into the cell it is drawn in",
         [](OfficerBoard& b) {
             set(b, 30, 6, 30);
             set(b, 30, 7, 0);
         },
         FaultKind::OffGrid, 30, moveMend(30, 10, 1)},
        {"below the grid: the bottom row of its column", [](OfficerBoard& b) { set(b, 14, 7, 8); }, FaultKind::OffGrid,
         14, moveMend(14, 14, 7)},
        {"below the grid, that cell taken: the nearest, the lowest number of a tie",
         [](OfficerBoard& b) {
             set(b, 14, 7, 9);
             set(b, 40, 6, 14);
             set(b, 40, 7, 7);
         },
         FaultKind::OffGrid, 14, moveMend(14, 14, 6)},
        {"far off: column by the cell number", [](OfficerBoard& b) { set(b, 3, 6, 201); }, FaultKind::OffGrid, 3,
         moveMend(3, 1, 7)},
        {"self link", [](OfficerBoard& b) { set(b, 7, 1, 7); }, FaultKind::SelfLink, 7, std::nullopt},
        {"shared cell", [](OfficerBoard& b) { set(b, 12, 6, 13); }, FaultKind::SharedCell, 12, std::nullopt},
        {"unreachable",
         [](OfficerBoard& b) {
             set(b, 20, 0, 21);
             set(b, 19, 3, NoLink);
             set(b, 21, 3, 20);
         },
         FaultKind::Unreachable, 20, std::nullopt},
        {"link to a slot drawn nowhere", [](OfficerBoard& b) { set(b, 48, 7, 8); }, FaultKind::LinkToUndrawnSlot, 47,
         std::nullopt},
    };
    for (const MendCase& c : cases) {
        // A fresh chain for each case, so that no edit carries over into the next.
        OfficerBoard board = chainBoard();
        c.edit(board);
        const std::vector<BoardFault> faults = FindBoardFaults(board);
        // One edit can raise several faults, so the case's own is picked by kind and slot, not by
        // its position.
        const auto fault = std::find_if(faults.begin(), faults.end(), [&](const BoardFault& f) {
            return f.kind == c.kind && f.slot == c.slot;
        });
        // Must be an ASSERT, as the iterator is dereferenced next.
        ASSERT_NE(fault, faults.end()) << c.name;
        EXPECT_EQ(PlainMend(board, *fault), c.mend) << c.name;
    }
}

TEST(BoardMends, NoneForAFaultTheBoardNoLongerHolds)
{
    OfficerBoard board = chainBoard();
    set(board, 5, 3, NoLink);
    const BoardFault missing = FindBoardFaults(board).front();
    set(board, 8, 2, 99);
    // Written by hand with the byte and value a search would report; for the off-grid fault below,
    // 169 is the cell number 8 * 20 + 9.
    const BoardFault stray = {FaultKind::StrayLinkValue, 8, -1, 2, 99};
    set(board, 9, 7, 8);
    const BoardFault offGrid = {FaultKind::OffGrid, 9, -1, -1, 169};
    // Each fault has a mend while the board still holds it, so the empty results below come from
    // the repaired board and not from badly formed faults.
    ASSERT_TRUE(PlainMend(board, missing) && PlainMend(board, stray) && PlainMend(board, offGrid));

    set(board, 5, 4, 6);  // the counterpart is there after all
    set(board, 8, 2, NoLink);
    set(board, 9, 7, 0);
    // Byte 3 of slot 5 is still free, but byte 4 now names 6. The whole unlock side has to be
    // searched, or the mend would add the link twice.
    EXPECT_EQ(PlainMend(board, missing), std::nullopt);
    EXPECT_EQ(PlainMend(board, stray), std::nullopt);
    EXPECT_EQ(PlainMend(board, offGrid), std::nullopt);
}

} // namespace
} // namespace quorlane
