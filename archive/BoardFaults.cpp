/*
 * Finds the structural faults of one board and words them for players and for reports.
 * FindBoardFaults first works out two tables for the whole board, the slots a requirement chain
 * reaches and the cell each slot is drawn in, then tests each slot against them and against the
 * link bytes of the other slots. The board is only read and nothing is kept between calls. The
 * wording functions get a fault without its board, so a fault must carry every number its text
 * needs.
 */
#include "archive/BoardFaults.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "archive/BoardLinks.h"

namespace quorlane {

namespace {

// The highest id accepted, not a count: 65 passes and 66 is a fault.
constexpr int SkillIdLimit = 65;  // ids 0..65 have names

// `firstByte` chooses the side, 0 for requirements and FirstUnlockByte for unlocks. One length
// serves both, so the two sides must have equally many bytes.
bool linksTo(const BoardNode& node, int firstByte, int slot)
{
    for (int b = firstByte; b < firstByte + FirstUnlockByte; ++b)
        if (node.link(b) == slot)
            return true;
    return false;
}

// Which slots a requirement chain from a root reaches.
std::array<bool, SlotCount> reachedSlots(const OfficerBoard& board)
{
    std::array<bool, SlotCount> reached{};
    for (int s = 0; s < SlotCount; ++s) {
        // A root requires nothing; requiring only itself, a slot can never be used.
        bool requiresAny = false;
        // A stray value such as 100 is no requirement, so a slot holding only such values or 255
        // counts as a root. A self link does count, which keeps a slot requiring only itself from
        // being one.
        for (int b = 0; b < FirstUnlockByte; ++b)
            requiresAny = requiresAny || NamesSlot(board.Nodes[std::size_t(s)].link(b));
        reached[std::size_t(s)] = !requiresAny;
    }
    // Any one requirement suffices, so a slot is reached once one slot it requires is.
    for (bool grew = true; grew;) {
        // One pass is not enough, because a slot may require a higher one that is reached later in
        // the same pass. If 0 requires 1, 1 requires 2 and 2 is a root, the first pass reaches 1
        // and the second reaches 0. Two slots that require only each other stay unreached, and the
        // loop ends once a pass adds nothing.
        grew = false;
        for (int s = 0; s < SlotCount; ++s) {
            if (reached[std::size_t(s)])
                continue;
            for (int b = 0; b < FirstUnlockByte; ++b) {
                const std::uint8_t r = board.Nodes[std::size_t(s)].link(b);
                // The NamesSlot test must come first: `r` can be up to 255 and would index past
                // the end of `reached`.
                if (NamesSlot(r) && reached[r]) {
                    reached[std::size_t(s)] = grew = true;
                    break;
                }
            }
        }
    }
    return reached;
}

std::string slotName(int slot)
{
    return std::to_string(slot) + " 号技能";
}

std::string linkName(int linkByte)
{
    // The ordinal counts from 1 within its own side, so byte 0 is the first requirement and byte
    // FirstUnlockByte the first unlock.
    const bool requirement = linkByte < FirstUnlockByte;
    const int ordinal = (requirement ? linkByte : linkByte - FirstUnlockByte) + 1;
    return "第 " + std::to_string(ordinal) + " 个" + (requirement ? "需要技能" : "激活技能");
}

} // namespace

std::vector<BoardFault> FindBoardFaults(const OfficerBoard& board, const OfficerSkills* skills)
{
    const std::array<bool, SlotCount> reached = reachedSlots(board);
    const std::array<std::int32_t, SlotCount> drawn = DrawnCells(board);
    std::vector<BoardFault> faults;
    for (int s = 0; s < SlotCount; ++s) {
        const BoardNode& node = board.Nodes[std::size_t(s)];
        // A link is judged from the slot that holds it: if 3 requires 5 and 5 does not unlock 3,
        // the fault belongs to 3 and 5 gets none for it. Two bytes naming the same slot give two
        // faults.
        for (int b = 0; b < LinkByteCount; ++b) {
            const std::uint8_t other = node.link(b);
            if (!NamesSlot(other) || other == s)
                continue;
            const bool requirement = b < FirstUnlockByte;
            // A requirement is answered by an unlock byte of the other node and an unlock by a
            // requirement byte, so the search goes to the opposite side.
            const int mirror = requirement ? FirstUnlockByte : 0;
            if (!linksTo(board.Nodes[other], mirror, s))
                faults.push_back({requirement ? FaultKind::RequirementWithoutUnlock
                                              : FaultKind::UnlockWithoutRequirement,
                                  s, other, b});
        }
        for (int b = 0; b < LinkByteCount; ++b)
            if (node.link(b) == s)
                faults.push_back({FaultKind::SelfLink, s, -1, b});
        for (int b = 0; b < LinkByteCount; ++b) {
            const std::uint8_t value = node.link(b);
            if (!NamesSlot(value) && value != NoLink)
                faults.push_back({FaultKind::StrayLinkValue, s, -1, b, value});
        }
        for (int b = 0; b < LinkByteCount; ++b) {
            const std::uint8_t other = node.link(b);
            // Negative covers both a cell number past the grid and a slot hidden under a higher
            // one. The same byte may already have given a missing counterpart fault above.
            if (NamesSlot(other) && other != s && drawn[other] < 0)
                faults.push_back({FaultKind::LinkToUndrawnSlot, s, other, b});
        }
        const std::int32_t cell = NodeCell(node);
        // Each slot of a shared cell reports the others: slots 4 and 9 in cell 30 give one fault
        // under 4 and one under 9, although 9 is the one drawn.
        if (cell < GridCells)
            for (int t = 0; t < SlotCount; ++t)
                if (t != s && NodeCell(board.Nodes[std::size_t(t)]) == cell)
                    faults.push_back({FaultKind::SharedCell, s, t, -1, cell});
        // X and Y are tested one by one here, but the shared cell test uses the cell number alone.
        // A node with X = 25, Y = 0 is therefore off the grid and can also share cell 25.
        if (!OnGrid(node))
            faults.push_back({FaultKind::OffGrid, s, -1, -1, cell});
        if (!reached[std::size_t(s)])
            faults.push_back({FaultKind::Unreachable, s});
        if (skills != nullptr && skills->Slots[std::size_t(s)] > SkillIdLimit)
            faults.push_back({FaultKind::SkillIdOutOfRange, s, -1, -1, skills->Slots[std::size_t(s)]});
    }
    // Within a slot: by kind, then as found (by link byte, by other slot).
    std::stable_sort(faults.begin(), faults.end(), [](const BoardFault& a, const BoardFault& b) {
        // Kinds compare by their place in FaultKind, so reordering the enumerators reorders the
        // reports. Link byte and other slot are not compared, which is why the sort has to be
        // stable.
        return a.slot != b.slot ? a.slot < b.slot : a.kind < b.kind;
    });
    return faults;
}

std::vector<BoardFault> FaultsOfSlot(const std::vector<BoardFault>& faults, int slot)
{
    std::vector<BoardFault> found;
    std::copy_if(faults.begin(), faults.end(), std::back_inserter(found),
                 [slot](const BoardFault& fault) { return fault.slot == slot; });
    return found;
}

std::string FaultText(const BoardFault& fault)
{
    switch (fault.kind) {
    case FaultKind::RequirementWithoutUnlock:
        return "需要 " + slotName(fault.other) + "，但 " + slotName(fault.other)
             + "的激活技能里没有本技能";
    case FaultKind::UnlockWithoutRequirement:
        return "激活 " + slotName(fault.other) + "，但 " + slotName(fault.other)
             + "的需要技能里没有本技能";
    case FaultKind::SelfLink:
        return linkName(fault.linkByte) + "是本技能自己";
    case FaultKind::StrayLinkValue:
        return linkName(fault.linkByte) + "的值 " + std::to_string(fault.value)
             + " 不是技能编号（0..48），编辑器显示为 255";
    case FaultKind::LinkToUndrawnSlot:
        return linkName(fault.linkByte) + " " + slotName(fault.other) + "不在技能盘上显示";
    case FaultKind::SharedCell:
        return "与 " + slotName(fault.other) + "在同一格（" + CellPlace(fault.value)
             + "），只显示编号最大的技能";
    case FaultKind::OffGrid:
        // An X that is too large can still give a cell inside the grid: X = 25, Y = 0 is cell 25,
        // named as row 2, column 6. X = 0, Y = 8 is cell 160 and gets the text below.
        if (fault.value < GridCells)
            return "坐标超出技能盘（X 应为 0..19，Y 应为 0..7），按格号画在" + CellPlace(fault.value);
        return "坐标超出技能盘（X 应为 0..19，Y 应为 0..7），技能盘上不显示";
    case FaultKind::Unreachable:
        return "没有一条需要链能到达本技能（链从不需要其它技能的技能开始）";
    case FaultKind::SkillIdOutOfRange:
        return "技能编号 " + std::to_string(fault.value) + " 超出 0..65，显示为“无”";
    }
    // The switch has no default, so a compiler that checks enum switches can point out a new kind
    // without a text.
    return {};
}

// The views refer to string literals and stay valid for the whole run.
std::string_view FaultCode(FaultKind kind)
{
    switch (kind) {
    case FaultKind::RequirementWithoutUnlock: return "requirement-without-unlock";
    case FaultKind::UnlockWithoutRequirement: return "unlock-without-requirement";
    case FaultKind::SelfLink: return "self-link";
    case FaultKind::StrayLinkValue: return "stray-link-value";
    case FaultKind::LinkToUndrawnSlot: return "link-to-undrawn-slot";
    case FaultKind::SharedCell: return "shared-cell";
    case FaultKind::OffGrid: return "off-grid";
    case FaultKind::Unreachable: return "unreachable";
    case FaultKind::SkillIdOutOfRange: return "skill-id-out-of-range";
    }
    return {};
}

} // namespace quorlane
