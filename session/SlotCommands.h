#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/SkillRecords.h"
#include "session/OfficerSet.h"
#include "session/SessionCommand.h"

namespace quorlane {

// Up to 49 slots set to the same ids for every officer of some ranges. It holds the
// officers (as ranges or as bits, whichever is smaller), the slots with their new ids,
// and one byte per officer and slot for the ids they replaced: a slot set on a million
// officers keeps a megabyte, and nothing else grows with the table.
class SetSlotsCommand final : public SessionCommand {
public:
    // `officers` normalised and inside the table; `edits` of distinct slots 0..48.
    SetSlotsCommand(EditSession& session, const OfficerRanges& officers, const SlotEdits& edits);
    // `officers` inside the table, not empty.
    SetSlotsCommand(EditSession& session, OfficerSet officers, const SlotEdits& edits);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

    SlotMask slotMask() const { return mask_; }

private:
    void changed();

    OfficerSet officers_;
    std::array<std::uint8_t, SlotCount> slot_{};
    std::array<std::uint8_t, SlotCount> value_{};
    int editCount_ = 0;
    SlotMask mask_ = 0;
    std::vector<std::uint8_t> before_;  // officer by officer, the slots in slot_ order
    std::uint64_t generation_ = 0;
};

} // namespace quorlane
