#pragma once

// What is wrong with a board's structure, slot by slot: the rules the board window marks
// its cells by and a checker reports. Nothing here changes a board; the table itself
// enforces none of these rules, and the game may well carry boards that break them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"

namespace quorlane {

enum class FaultKind {
    RequirementWithoutUnlock,  // s requires `other`, whose unlock links do not name s
    UnlockWithoutRequirement,  // s unlocks `other`, whose requirement links do not name s
    SelfLink,                  // link byte `linkByte` of s names s itself
    StrayLinkValue,            // link byte `linkByte` holds `value`, 49..254 (names no slot)
    LinkToUndrawnSlot,         // link byte `linkByte` names `other`, which is drawn nowhere
    SharedCell,                // `other` names the same cell (`value`) as s
    OffGrid,                   // X above 19 or Y above 7; `value` is the cell number
    Unreachable,               // no requirement chain from a root reaches s
    SkillIdOutOfRange,         // the skill id in slot s, `value`, is above 65
};

// One fault of slot `slot`. `other`, `linkByte` and `value` are -1 where the kind has no
// use for them.
struct BoardFault {
    FaultKind kind = FaultKind::SelfLink;
    int slot = 0;
    int other = -1;
    int linkByte = -1;  // 0..5
    int value = -1;

    friend bool operator==(const BoardFault&, const BoardFault&) = default;
};

// Every fault of the board, by slot and, within a slot, in the order of FaultKind (link
// faults by link byte). A root is a slot whose requirement bytes name no slot;
// every slot that some requirement link names from a reached slot is reached, and the
// rest are Unreachable. SharedCell is reported for cells inside the grid (0..159), once
// for each other slot of the cell. With `skills`, SkillIdOutOfRange is checked too.
std::vector<BoardFault> FindBoardFaults(const OfficerBoard& board, const OfficerSkills* skills = nullptr);

// The faults of one slot, taken from a board's list.
std::vector<BoardFault> FaultsOfSlot(const std::vector<BoardFault>& faults, int slot);

// What a fault means to a player, in Simplified Chinese (UTF-8), said of its own slot:
// "需要 3 号技能，但 3 号技能的激活技能里没有本技能".
std::string FaultText(const BoardFault& fault);

// A short stable name of a kind for machine-readable reports: "requirement-without-unlock".
std::string_view FaultCode(FaultKind kind);

} // namespace quorlane
