#include "session/SlotCommands.h"

#include <cstddef>
#include <utility>

#include "archive/ArchiveState.h"
#include "session/StepTexts.h"

namespace quorlane {

SetSlotsCommand::SetSlotsCommand(EditSession& session, OfficerRanges officers, const SlotEdits& edits)
    : SessionCommand(session, SlotStepText(officers)), officers_(std::move(officers)),
      generation_(skillGeneration())
{
    for (const SlotEdit& edit : edits) {
        slot_[static_cast<std::size_t>(editCount_)] = static_cast<std::uint8_t>(edit.slot);
        value_[static_cast<std::size_t>(editCount_)] = edit.value;
        mask_ |= SlotBit(edit.slot);
        ++editCount_;
    }
    officers_.shrink_to_fit();
    before_.resize(static_cast<std::size_t>(OfficersIn(officers_)) * static_cast<std::size_t>(editCount_));
}

void SetSlotsCommand::redo()
{
    if (generation_ != skillGeneration())
        return;
    SkillArray& records = state().SkillRecords;
    std::uint8_t* before = before_.data();
    for (const OfficerRange& range : officers_) {
        const auto end = static_cast<std::size_t>(range.first) + static_cast<std::size_t>(range.count);
        for (auto officer = static_cast<std::size_t>(range.first); officer < end; ++officer) {
            auto& bytes = records[officer].Slots;
            for (int e = 0; e < editCount_; ++e) {
                std::uint8_t& slot = bytes[slot_[static_cast<std::size_t>(e)]];
                *before++ = slot;
                slot = value_[static_cast<std::size_t>(e)];
            }
        }
    }
    changed();
}

void SetSlotsCommand::undo()
{
    if (generation_ != skillGeneration())
        return;
    SkillArray& records = state().SkillRecords;
    const std::uint8_t* before = before_.data();
    for (const OfficerRange& range : officers_) {
        const auto end = static_cast<std::size_t>(range.first) + static_cast<std::size_t>(range.count);
        for (auto officer = static_cast<std::size_t>(range.first); officer < end; ++officer) {
            auto& bytes = records[officer].Slots;
            for (int e = 0; e < editCount_; ++e)
                bytes[slot_[static_cast<std::size_t>(e)]] = *before++;
        }
    }
    changed();
}

void SetSlotsCommand::changed()
{
    markSkillsModified();
    SessionChange change;
    change.kind = SessionChange::Kind::Slots;
    change.officers = &officers_;
    change.slotMask = mask_;
    notify(change);
}

std::size_t SetSlotsCommand::heldBytes() const
{
    return sizeof(*this) + officers_.capacity() * sizeof(OfficerRange) + before_.capacity() + textBytes();
}

} // namespace quorlane
