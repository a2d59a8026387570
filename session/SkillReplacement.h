#pragma once

#include <cstdint>
#include <vector>

#include "archive/ArchiveState.h"
#include "archive/SkillRecords.h"
#include "session/OfficerSet.h"
#include "session/SessionCommand.h"
#include "session/SessionTypes.h"

namespace quorlane {

// Slots first..last, both included, within 0..48.
struct SlotSpan {
    int first = 0;
    int last = SlotCount - 1;

    friend bool operator==(const SlotSpan&, const SlotSpan&) = default;
};

// What a replacement would change: how many slots, of how many officers.
struct ReplacePlan {
    std::int64_t slotCount = 0;
    std::int64_t officerCount = 0;

    friend bool operator==(const ReplacePlan&, const ReplacePlan&) = default;
};

// How many slots of `span` hold skill `from` in the officers of `officers` (normalised,
// inside the table), and of how many officers: what replacing them by `to` changes.
// Nothing when `from` equals `to`. Reads the slot bytes only.
ReplacePlan CountReplacement(const ArchiveState& state, std::uint8_t from, std::uint8_t to, SlotSpan span,
                             const OfficerRanges& officers);

// Where a replacement writes: the places of the slots holding `from`, as offsets from
// the first byte of officer `base`'s record (4 bytes each while they fit, 8 beyond 82
// million officers), and the officers they belong to.
struct ReplacePlaces {
    std::int64_t base = 0;
    std::vector<std::uint32_t> narrow;
    std::vector<std::uint64_t> wide;
    OfficerRanges officers;  // the officers changed, in order
    SlotMask mask = 0;       // the slots changed in any of them
    std::int64_t slotCount = 0;
};

// The places CountReplacement counts, found in one scan of the slot bytes.
ReplacePlaces FindReplacement(const ArchiveState& state, std::uint8_t from, SlotSpan span,
                              const OfficerRanges& officers);

// Every slot of a span holding one skill set to another, over some officers, as one
// step. The bytes it replaced are all `from`, so it keeps only their places and the
// changed officers (as an OfficerSet), nothing of the table itself.
class ReplaceSkillCommand final : public SessionCommand {
public:
    // `places` found by FindReplacement in the table as it is now, not empty.
    ReplaceSkillCommand(EditSession& session, std::uint8_t from, std::uint8_t to, ReplacePlaces places);

    void redo() override;
    void undo() override;
    std::size_t heldBytes() const override;

    ReplacePlan plan() const { return {slots_, officers_.count()}; }
    SlotMask slotMask() const { return mask_; }

private:
    void write(std::uint8_t value);

    std::uint8_t from_;
    std::uint8_t to_;
    std::int64_t base_;
    std::vector<std::uint32_t> narrow_;
    std::vector<std::uint64_t> wide_;
    OfficerSet officers_;
    SlotMask mask_;
    std::int64_t slots_;
    std::uint64_t generation_ = 0;
};

} // namespace quorlane
