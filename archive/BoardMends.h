#pragma once

// The faults of a board that have one plain mend, and that mend: bytes of one node that,
// written, take the fault away and change nothing else. The editing session makes the
// mend one undo step (EditSession::mendBoard); nothing here changes a board.

#include <cstdint>
#include <optional>

#include "archive/BoardFaultScan.h"
#include "archive/BoardFaults.h"
#include "archive/BoardRecords.h"

namespace quorlane {

enum class MendKind {
    AddCounterpartLink,  // the missing unlock (or requirement) written into the other slot
    ClearLinkByte,       // a link byte 49..254 set to 255
    MoveOntoGrid,        // a node off the grid put into a free cell
};

// What to write: AddCounterpartLink and ClearLinkByte write `value` into byte
// `linkByte` of node `node`; MoveOntoGrid writes `x` and `y` into its bytes 6 and 7.
// `slot` is the slot whose fault it mends (for AddCounterpartLink the other end of the
// link: `node` is the slot that lacks the counterpart).
struct BoardMend {
    MendKind kind = MendKind::ClearLinkByte;
    int slot = 0;
    int node = 0;
    int linkByte = -1;  // 0..5
    std::uint8_t value = NoLink;
    std::uint8_t x = 0;
    std::uint8_t y = 0;

    friend bool operator==(const BoardMend&, const BoardMend&) = default;
};

// The plain mend of `fault` on `board`, if it has one:
// - RequirementWithoutUnlock (s requires r): s into r's first unlock byte holding 255;
//   UnlockWithoutRequirement (s unlocks u): s into u's first requirement byte holding
//   255. None when that side has no byte holding 255.
// - StrayLinkValue: the byte set to 255.
// - OffGrid: the node moved to the free cell (one no other slot names) nearest to where
//   it stands in its column: the cell number's column (where the board draws it, or
//   where its line meets the grid's edge) and its row, the bottom row (7) for a cell
//   number above 159. Nearest by the distance between cell centres; of cells equally
//   near, the lowest cell number.
// Every other kind has none (a self link, a shared cell, an unreachable slot, a link to
// a slot drawn nowhere, a skill id out of range: which way to mend them is the user's
// choice). Also none when the board no longer holds the fault as described.
std::optional<BoardMend> PlainMend(const OfficerBoard& board, const BoardFault& fault);
inline std::optional<BoardMend> PlainMend(const OfficerBoard& board, const BoardFinding& finding)
{
    return PlainMend(board, finding.fault);
}

} // namespace quorlane
