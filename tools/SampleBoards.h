#pragma once

// The boards of the sample archive: each officer's 49 slots grown into a tree from a root
// in the bottom row, every link two cells long over empty cells, matched by its
// counterpart and crossing no other; and the officers that carry one deliberate fault.

#include <array>
#include <cstdint>
#include <vector>

#include "archive/BoardFaults.h"
#include "archive/BoardRecords.h"
#include "tools/SampleRandom.h"

namespace quorlane::sample {

// An officer of the sample that carries one deliberate fault, and of which kind. The
// skill id fault lies in the skill table (officer 2, or the last officer of an archive
// of fewer than three); the others are in the boards of officers 3..10.
struct PlantedFault {
    std::int32_t officer = 0;
    FaultKind kind = FaultKind::SelfLink;
};
inline constexpr std::array<PlantedFault, 9> PlantedFaults{{
    {2, FaultKind::SkillIdOutOfRange},
    {3, FaultKind::RequirementWithoutUnlock},
    {4, FaultKind::UnlockWithoutRequirement},
    {5, FaultKind::SelfLink},
    {6, FaultKind::StrayLinkValue},
    {7, FaultKind::LinkToUndrawnSlot},  // the slot moved below the grid is also off-grid
    {8, FaultKind::SharedCell},
    {9, FaultKind::OffGrid},
    {10, FaultKind::Unreachable},
}};

// The officer that holds the one skill id above 65 in an archive of `officers`.
constexpr std::int32_t SkillIdFaultOfficer(std::int32_t officers)
{
    return officers < 3 ? officers - 1 : 2;
}

// Writes the boards officer by officer. A handful of trees are grown once from the seed,
// each numbered in a few random orders that number every slot after the slots it
// requires (the root is slot 0); each officer takes one of them, mirrored or not and
// shifted sideways within the grid, so that one board costs a copy of 49 nodes.
class SampleBoardMaker {
public:
    explicit SampleBoardMaker(std::uint64_t seed);

    // Fills the 392 bytes of officer `officer`'s board, the next one in officer order.
    void fill(std::uint8_t* board, std::int32_t officer);

    // A tree's board as written for an officer before the mirroring and the shift.
    struct Variant {
        std::array<std::uint8_t, OfficerBoardSize> bytes{};
        int minX = 0;  // the columns the tree spans
        int maxX = 0;
    };

private:
    SampleRandom rng_;
    std::vector<Variant> variants_;
};

} // namespace quorlane::sample
