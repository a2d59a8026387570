/*
 * Overwrites whole skill rows or whole boards for a set of officers and puts back what they held.
 * Each redo saves the old values into before_ in officer order, and undo walks the same set in the
 * same order to return them. The generation taken at construction guards both directions: once the
 * session's number differs, they do nothing. Skill writes are announced before and after, board
 * writes only after.
 */
#include "session/PasteCommands.h"

#include <cstddef>
#include <utility>

#include "archive/ArchiveState.h"
#include "session/RecordWalk.h"
#include "session/StepTexts.h"

namespace quorlane {

namespace {

// Bits 0..48 set, one for each of the 49 slots.
constexpr SlotMask EverySlot = (SlotMask{1} << SlotCount) - 1;

} // namespace

PasteSkillsCommand::PasteSkillsCommand(EditSession& session, const OfficerRanges& officers, SkillRows rows)
    : SessionCommand(session, PasteSkillsStepText(OfficersIn(officers))), officers_(officers), rows_(std::move(rows)),
      generation_(skillGeneration())
{
    // Sized once here, 49 bytes an officer (3 officers: 147), because redo fills it through a bare
    // pointer; it also makes heldBytes complete before the first redo.
    before_.resize(static_cast<std::size_t>(officers_.count()) * SlotCount);
}

void PasteSkillsCommand::redo()
{
    if (generation_ != skillGeneration())
        return;
    // The marks of changed cells keep what the slots held before this write.
    slotsChanging(officers_, EverySlot);
    SkillArray& records = state().SkillRecords;
    std::uint8_t* before = before_.data();
    std::size_t row = 0;
    // The walk delays each write by some officers but keeps officer order, so the running `before`
    // pointer and `row` stay in step with it.
    ForEachRecordToWrite(records, officers_, [&](auto& bytes) {
        // A single row serves every officer and `row` stays 0; otherwise row i goes to the i-th
        // officer, which needs one row for each.
        const SkillRow& values = rows_[rows_.size() == 1 ? 0 : row++];
        for (std::size_t slot = 0; slot < SlotCount; ++slot) {
            *before++ = bytes[slot];
            bytes[slot] = values[slot];
        }
    });
    slotsChanged(officers_, EverySlot);
}

void PasteSkillsCommand::undo()
{
    if (generation_ != skillGeneration())
        return;
    // Undo is a slot write like any other. If the archive was saved after redo, the pasted ids are
    // the saved ones, and they must be kept before they are overwritten.
    slotsChanging(officers_, EverySlot);
    SkillArray& records = state().SkillRecords;
    const std::uint8_t* before = before_.data();
    ForEachRecordToWrite(records, officers_, [&](auto& bytes) {
        for (std::size_t slot = 0; slot < SlotCount; ++slot)
            bytes[slot] = *before++;
    });
    // Told once every record is back, so observers that read the table see the restored ids.
    slotsChanged(officers_, EverySlot);
}

std::size_t PasteSkillsCommand::heldBytes() const
{
    // before_ holds single bytes, so its capacity is already a byte count.
    return sizeof(*this) + rows_.capacity() * sizeof(SkillRow) + before_.capacity() + officers_.heldBytes()
         + textBytes();
}

PasteBoardCommand::PasteBoardCommand(EditSession& session, const OfficerRanges& officers, const OfficerBoard& board)
    : SessionCommand(session, PasteBoardStepText(OfficersIn(officers))), officers_(officers), board_(board),
      generation_(boardGeneration())
{
    before_.resize(static_cast<std::size_t>(officers_.count()));
}

void PasteBoardCommand::redo()
{
    if (generation_ != boardGeneration())
        return;
    BoardArray& boards = state().BoardRecords;
    std::size_t at = 0;
    officers_.forEachRun([&](std::int32_t first, std::int32_t count) {
        const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
        for (auto officer = static_cast<std::size_t>(first); officer < end; ++officer) {
            // before_ is indexed by place in the set, not by officer: for officers 5 and 9 the old
            // boards go to before_[0] and before_[1].
            before_[at++] = boards[officer];
            boards[officer] = board_;
        }
    });
    changed();
}

void PasteBoardCommand::undo()
{
    if (generation_ != boardGeneration())
        return;
    BoardArray& boards = state().BoardRecords;
    std::size_t at = 0;
    officers_.forEachRun([&](std::int32_t first, std::int32_t count) {
        const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
        for (auto officer = static_cast<std::size_t>(first); officer < end; ++officer)
            boards[officer] = before_[at++];
    });
    changed();
}

// Shared by redo and undo, and called after their writes. It sends one notice per node, so two
// officers make 98.
void PasteBoardCommand::changed()
{
    markBoardsModified();
    // Every node of every board pasted onto: the observers hear of each, as of any node edit.
    officers_.forEachRun([&](std::int32_t first, std::int32_t count) {
        // Compares the distance from `first` rather than an end index, which could overflow 32
        // bits for a run at the top of the range.
        for (std::int32_t officer = first; officer - first < count; ++officer) {
            for (int slot = 0; slot < SlotCount; ++slot) {
                SessionChange change;
                change.kind = SessionChange::Kind::Node;
                change.officer = officer;
                change.slot = slot;
                notify(change);
            }
        }
    });
}

std::size_t PasteBoardCommand::heldBytes() const
{
    return sizeof(*this) + before_.capacity() * sizeof(OfficerBoard) + officers_.heldBytes() + textBytes();
}

} // namespace quorlane
