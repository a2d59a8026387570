#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"
#include "session/OfficerSet.h"
#include "session/SessionCommand.h"

namespace quorlane {

// The 49 slots of one officer as a paste gives them.
using SkillRow = std::array<std::uint8_t, SlotCount>;
using SkillRows = std::vector<SkillRow>;

// Whole rows of slots pasted onto officers as one step ("粘贴技能 - N 名武将"): one row
// onto every officer, or row i onto the i-th officer in officer order. It keeps the rows
// and the 49 ids each officer held before, nothing else of the table.
class PasteSkillsCommand final : public SessionCommand {
public:
    // `officers` normalised, inside the table, not empty; `rows` one, or one per officer.
    PasteSkillsCommand(EditSession& session, const OfficerRanges& officers, SkillRows rows);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    OfficerSet officers_;
    SkillRows rows_;
    std::vector<std::uint8_t> before_;  // officer by officer, slots 0..48
    std::uint64_t generation_ = 0;
};

// One board, all 49 nodes, pasted onto officers as one step of the board history
// ("粘贴技能盘 - N 名武将"). It keeps the board and the boards it replaced.
class PasteBoardCommand final : public SessionCommand {
public:
    // `officers` normalised, inside the table, not empty; the board table loaded.
    PasteBoardCommand(EditSession& session, const OfficerRanges& officers, const OfficerBoard& board);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    void changed();

    OfficerSet officers_;
    OfficerBoard board_;
    std::vector<OfficerBoard> before_;  // in officer order
    std::uint64_t generation_ = 0;
};

} // namespace quorlane
