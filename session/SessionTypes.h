#pragma once

#include <cstdint>
#include <vector>

#include "archive/BoardRecords.h"

namespace quorlane {

// A run of officers first .. first + count - 1.
struct OfficerRange {
    std::int32_t first = 0;
    std::int32_t count = 0;

    friend bool operator==(const OfficerRange&, const OfficerRange&) = default;
};

// Officers as runs: a whole table is one range, however many officers it holds.
using OfficerRanges = std::vector<OfficerRange>;

// The ranges of the officers whose flag is set, in officer order.
OfficerRanges RangesOf(const std::vector<bool>& selected);

// Sorts the ranges and joins those that overlap or touch; empty ranges are dropped.
OfficerRanges NormalizedRanges(OfficerRanges ranges);

// How many officers the ranges hold (64 bits: overlapping ranges are counted twice).
std::int64_t OfficersIn(const OfficerRanges& ranges);

// Bit s set for slot s (0..48).
using SlotMask = std::uint64_t;

constexpr SlotMask SlotBit(int slot)
{
    return SlotMask{1} << slot;
}

// One slot set to a skill id.
struct SlotEdit {
    int slot = 0;
    std::uint8_t value = 0;

    friend bool operator==(const SlotEdit&, const SlotEdit&) = default;
};
using SlotEdits = std::vector<SlotEdit>;

// A change of one officer's slot, and of one officer's board node: the pieces of a
// change set, applied together as one step.
struct SlotChange {
    std::int32_t officer = 0;
    int slot = 0;
    std::uint8_t value = 0;
};
struct NodeChange {
    std::int32_t officer = 0;
    int slot = 0;
    BoardNode node;
};
struct ChangeSet {
    std::vector<SlotChange> slotChanges;
    std::vector<NodeChange> nodeChanges;
};

// What a node edit is for the user: the links of a node changed, or a slot moved into
// another cell (its links may have been changed with it).
enum class NodeEditKind { Edit, Move };

// What an observer of the session is told after each change of the archive in memory
// or on disk.
struct SessionChange {
    enum class Kind {
        Slots,         // `slotMask` of every officer in `officers` may hold other ids
        Node,          // node `slot` of officer `officer` may hold other bytes
        SkillsLoaded,  // an archive was opened: every officer array was replaced
        BoardsLoaded,  // the board table was read afresh
        SkillsSaved,   // the skill table was written
        BoardsSaved,   // the board table was written
    };

    Kind kind = Kind::Slots;
    // Kind::Slots: `officers` is valid during the notification only.
    const OfficerRanges* officers = nullptr;
    SlotMask slotMask = 0;
    // Kind::Node.
    std::int32_t officer = -1;
    int slot = -1;
};

} // namespace quorlane
