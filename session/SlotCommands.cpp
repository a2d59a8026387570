/*
 * Sets the same slots to the same ids for a set of officers, as one step that can be taken back.
 * The constructor fixes the slots, the new ids and the size of the buffer for the old ids; redo()
 * fills that buffer while it writes, and undo() copies it back. Both go through officers and slots
 * in the same order, so the buffer needs no index, and undo() has nothing to restore until redo()
 * has run.
 */
#include "session/SlotCommands.h"

#include <cstddef>
#include <utility>

#include "archive/ArchiveState.h"
#include "session/RecordWalk.h"
#include "session/StepTexts.h"

namespace quorlane {

SetSlotsCommand::SetSlotsCommand(EditSession& session, const OfficerRanges& officers, const SlotEdits& edits)
    : SetSlotsCommand(session, OfficerSet(officers), edits)
{
}

// The base class is initialised first, so the step's text reads `officers` before it is moved into
// officers_.
SetSlotsCommand::SetSlotsCommand(EditSession& session, OfficerSet officers, const SlotEdits& edits)
    : SessionCommand(session, SlotStepText(officers.count(), officers.first())), officers_(std::move(officers)),
      generation_(skillGeneration())
{
    // Distinct slots within 0..48 are what keeps editCount_ inside the SlotCount entries of both
    // arrays.
    for (const SlotEdit& edit : edits) {
        slot_[static_cast<std::size_t>(editCount_)] = static_cast<std::uint8_t>(edit.slot);
        value_[static_cast<std::size_t>(editCount_)] = edit.value;
        mask_ |= SlotBit(edit.slot);
        ++editCount_;
    }
    // One byte per officer and edit: 3 officers with 2 edits need 6. It gets its full size here
    // because redo() writes through a bare pointer and never grows it.
    before_.resize(static_cast<std::size_t>(officers_.count()) * static_cast<std::size_t>(editCount_));
}

void SetSlotsCommand::redo()
{
    // After a reload the saved ids no longer describe the table, so the step leaves before any
    // watcher is told or any byte is written.
    if (generation_ != skillGeneration())
        return;
    slotsChanging(officers_, mask_);
    SkillArray& records = state().SkillRecords;
    std::uint8_t* before = before_.data();
    ForEachRecordToWrite(records, officers_, [&](auto& bytes) {
        // The old id is saved before it is overwritten. With 2 edits, the third officer visited
        // fills bytes 4 and 5.
        for (int e = 0; e < editCount_; ++e) {
            std::uint8_t& slot = bytes[slot_[static_cast<std::size_t>(e)]];
            *before++ = slot;
            slot = value_[static_cast<std::size_t>(e)];
        }
    });
    changed();
}

void SetSlotsCommand::undo()
{
    if (generation_ != skillGeneration())
        return;
    slotsChanging(officers_, mask_);
    SkillArray& records = state().SkillRecords;
    const std::uint8_t* before = before_.data();
    ForEachRecordToWrite(records, officers_, [&](auto& bytes) {
        for (int e = 0; e < editCount_; ++e)
            bytes[slot_[static_cast<std::size_t>(e)]] = *before++;
    });
    changed();
}

void SetSlotsCommand::changed()
{
    slotsChanged(officers_, mask_);
}

std::size_t SetSlotsCommand::heldBytes() const
{
    return sizeof(*this) + officers_.heldBytes() + before_.capacity() + textBytes();
}

} // namespace quorlane
