/*
 * Works out which bytes would mend one fault, or returns nothing when there is no plain answer.
 * PlainMend checks the slot number and picks a helper by kind, and each helper tests the fault
 * again on the board it is given, since the board may have changed after the fault was found. A
 * mend holds only for that board: two mends worked out together can pick the same free byte or
 * cell, so the next one must be computed after the first is written.
 */
#include "archive/BoardMends.h"

#include <algorithm>
#include <array>

#include "archive/BoardLinks.h"

namespace quorlane {

namespace {

// The first byte of the side starting at `firstByte` that holds 255, -1 when none does.
int firstFreeByte(const BoardNode& node, int firstByte)
{
    // Only 255 counts as free, so a stray value such as 100 is not overwritten.
    for (int b = firstByte; b < firstByte + FirstUnlockByte; ++b)
        if (node.NodeBytes[std::size_t(b)] == NoLink)
            return b;
    return -1;
}

bool sideNames(const BoardNode& node, int firstByte, int slot)
{
    for (int b = firstByte; b < firstByte + FirstUnlockByte; ++b)
        if (node.NodeBytes[std::size_t(b)] == slot)
            return true;
    return false;
}

std::optional<BoardMend> counterpartMend(const OfficerBoard& board, const BoardFault& fault)
{
    // These checks guard the indexing below, as `other` and `linkByte` are -1 in a fault that does
    // not use them.
    if (fault.linkByte < 0 || fault.linkByte >= LinkByteCount || fault.other < 0 || fault.other >= SlotCount
        || fault.other == fault.slot)
        return std::nullopt;
    const bool requirement = fault.kind == FaultKind::RequirementWithoutUnlock;
    // The byte must be on the side the kind speaks of and must still name the other slot.
    if ((fault.linkByte < FirstUnlockByte) != requirement
        || board.Nodes[std::size_t(fault.slot)].NodeBytes[std::size_t(fault.linkByte)] != fault.other)
        return std::nullopt;
    // The counterpart lies on the other side of the other slot's node.
    const BoardNode& other = board.Nodes[std::size_t(fault.other)];
    const int side = requirement ? FirstUnlockByte : 0;
    const int free = firstFreeByte(other, side);
    // If the other side already names the slot, the fault is gone and a second entry would only
    // repeat the link.
    if (free < 0 || sideNames(other, side, fault.slot))
        return std::nullopt;
    BoardMend mend;
    mend.kind = MendKind::AddCounterpartLink;
    mend.slot = fault.slot;
    // If 3 requires 5 without an answer, `slot` is 3, `node` is 5 and the value written into node
    // 5 is 3.
    mend.node = fault.other;
    mend.linkByte = free;
    mend.value = std::uint8_t(fault.slot);
    return mend;
}

std::optional<BoardMend> clearMend(const OfficerBoard& board, const BoardFault& fault)
{
    if (fault.linkByte < 0 || fault.linkByte >= LinkByteCount)
        return std::nullopt;
    // The byte is read from the board and `fault.value` is not consulted, so a different stray
    // value found there is cleared too.
    const std::uint8_t value = board.Nodes[std::size_t(fault.slot)].NodeBytes[std::size_t(fault.linkByte)];
    if (NamesSlot(value) || value == NoLink)
        return std::nullopt;
    BoardMend mend;
    mend.kind = MendKind::ClearLinkByte;
    mend.slot = mend.node = fault.slot;
    mend.linkByte = fault.linkByte;
    mend.value = NoLink;
    return mend;
}

std::optional<BoardMend> moveMend(const OfficerBoard& board, const BoardFault& fault)
{
    const BoardNode& node = board.Nodes[std::size_t(fault.slot)];
    if (node.x() < GridColumns && node.y() < GridRows)
        return std::nullopt;
    std::array<bool, GridCells> taken{};
    for (int t = 0; t < SlotCount; ++t) {
        const std::int32_t cell = NodeCell(board.Nodes[std::size_t(t)]);
        // The slot's own cell is not marked: a node with X = 25, Y = 0 can stay in cell 25 if no
        // other slot names it, and becomes X = 5, Y = 1.
        if (t != fault.slot && cell < GridCells)
            taken[std::size_t(cell)] = true;
    }
    const std::int32_t cell = NodeCell(node);
    const int column = cell % GridColumns;
    // X = 3, Y = 12 is cell 243, column 3 and row 12, so the search starts from row 7 of column 3.
    const int row = std::min(cell / GridColumns, GridRows - 1);
    int best = -1;
    int bestDistance = 0;
    for (int n = 0; n < GridCells; ++n) {
        if (taken[std::size_t(n)])
            continue;
        const int dx = n % GridColumns - column;
        const int dy = n / GridColumns - row;
        // The squared distance gives the same order as the distance itself and stays in integers.
        const int distance = dx * dx + dy * dy;
        // Cells are visited in increasing order, so the strict comparison keeps the lowest of
        // equally near ones.
        if (best < 0 || distance < bestDistance) {
            best = n;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return std::nullopt;  // 49 slots never fill 160 cells; kept for a board that could
    BoardMend mend;
    mend.kind = MendKind::MoveOntoGrid;
    mend.slot = mend.node = fault.slot;
    mend.x = std::uint8_t(best % GridColumns);
    mend.y = std::uint8_t(best / GridColumns);
    return mend;
}

} // namespace

std::optional<BoardMend> PlainMend(const OfficerBoard& board, const BoardFault& fault)
{
    if (fault.slot < 0 || fault.slot >= SlotCount)
        return std::nullopt;
    switch (fault.kind) {
    case FaultKind::RequirementWithoutUnlock:
    case FaultKind::UnlockWithoutRequirement:
        return counterpartMend(board, fault);
    case FaultKind::StrayLinkValue:
        return clearMend(board, fault);
    case FaultKind::OffGrid:
        return moveMend(board, fault);
    // Kinds without a mend are listed instead of left to a default, so that a compiler can point
    // out a new kind nobody has decided on.
    case FaultKind::SelfLink:
    case FaultKind::LinkToUndrawnSlot:
    case FaultKind::SharedCell:
    case FaultKind::Unreachable:
    case FaultKind::SkillIdOutOfRange:
        break;
    }
    return std::nullopt;
}

} // namespace quorlane
