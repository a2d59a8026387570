#pragma once

#include <cstdint>
#include <vector>

#include "archive/BoardRecords.h"
#include "session/SessionCommand.h"

namespace quorlane {

// Slot and node changes of any officers applied as one step, in their order, and taken
// back in the reverse order, so that a byte changed twice comes back as it was.
class ChangeSetCommand final : public SessionCommand {
public:
    // Every change inside the table; node changes only with the board table loaded.
    ChangeSetCommand(EditSession& session, const ChangeSet& changes);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

private:
    struct SlotEntry {
        std::int32_t officer;
        std::uint8_t slot;
        std::uint8_t after;
        std::uint8_t before;
    };
    struct NodeEntry {
        std::int32_t officer;
        int slot;
        BoardNode after;
        BoardNode before;
    };

    bool current() const;
    void changed();

    std::vector<SlotEntry> slots_;
    std::vector<NodeEntry> nodes_;
    OfficerRanges slotOfficers_;  // for the observers
    SlotMask slotMask_ = 0;
    std::uint64_t skillGeneration_;
    std::uint64_t boardGeneration_;
};

} // namespace quorlane
