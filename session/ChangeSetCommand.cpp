/*
 * Runs a batch of slot and node changes as a single undoable step. The constructor copies the
 * changes and works out, once, the officer ranges and slot mask that the slot notifications need.
 * redo and undo first check that the tables are still those the step was made for, announce the
 * slot write, move the bytes, and finish in changed, which sets the modified flags and tells the
 * observers.
 */
#include "session/ChangeSetCommand.h"

#include <algorithm>
#include <cstddef>

#include "archive/ArchiveState.h"
#include "session/OfficerSet.h"
#include "session/StepTexts.h"

namespace quorlane {

ChangeSetCommand::ChangeSetCommand(EditSession& session, const ChangeSet& changes)
    : SessionCommand(session, ChangeSetStepText(changes.slotChanges.size() + changes.nodeChanges.size())),
      skillGeneration_(skillGeneration()), boardGeneration_(boardGeneration())
{
    slots_.reserve(changes.slotChanges.size());
    for (const SlotChange& change : changes.slotChanges) {
        slots_.push_back({change.officer, static_cast<std::uint8_t>(change.slot), change.value, 0});
        slotMask_ |= SlotBit(change.slot);
    }
    nodes_.reserve(changes.nodeChanges.size());
    for (const NodeChange& change : changes.nodeChanges)
        nodes_.push_back({change.officer, change.slot, change.node, {}});

    // Officers are sorted and stripped of duplicates so that neighbours can be merged into ranges:
    // changes to officers 5, 3, 4, 9 and 3 become 3, 4, 5, 9 and then the ranges {3, 3} and {9,
    // 1}.
    std::vector<std::int32_t> officers;
    officers.reserve(slots_.size());
    for (const SlotEntry& entry : slots_)
        officers.push_back(entry.officer);
    std::sort(officers.begin(), officers.end());
    officers.erase(std::unique(officers.begin(), officers.end()), officers.end());
    for (const std::int32_t officer : officers) {
        if (!slotOfficers_.empty() && slotOfficers_.back().first + slotOfficers_.back().count == officer)
            ++slotOfficers_.back().count;
        else
            slotOfficers_.push_back({officer, 1});
    }
}

void ChangeSetCommand::redo()
{
    if (!current())
        return;
    // Has to come before the first write: the watchers read the old slot values from the records.
    if (!slots_.empty())
        slotsChanging(OfficerSet(slotOfficers_), slotMask_);
    ArchiveState& archive = state();
    for (SlotEntry& entry : slots_) {
        std::uint8_t& slot = archive.SkillRecords[static_cast<std::size_t>(entry.officer)].Slots[entry.slot];
        // The old value is read as each entry is applied, not beforehand. If a slot holding 2 is
        // set to 5 and then to 9, the entries keep 2 and 5, and undoing backwards writes 5, then
        // 2.
        entry.before = slot;
        slot = entry.after;
    }
    for (NodeEntry& entry : nodes_) {
        BoardNode& node = archive.BoardRecords[static_cast<std::size_t>(entry.officer)]
                              .Nodes[static_cast<std::size_t>(entry.slot)];
        entry.before = node;
        node = entry.after;
    }
    changed();
}

void ChangeSetCommand::undo()
{
    if (!current())
        return;
    if (!slots_.empty())
        slotsChanging(OfficerSet(slotOfficers_), slotMask_);
    ArchiveState& archive = state();
    for (auto entry = nodes_.rbegin(); entry != nodes_.rend(); ++entry)
        archive.BoardRecords[static_cast<std::size_t>(entry->officer)]
            .Nodes[static_cast<std::size_t>(entry->slot)] = entry->before;
    for (auto entry = slots_.rbegin(); entry != slots_.rend(); ++entry)
        archive.SkillRecords[static_cast<std::size_t>(entry->officer)].Slots[entry->slot] = entry->before;
    changed();
}

// Checks only the tables the step touches, so a step of slot changes alone survives a board
// reload. A mixed step is skipped whole when either table was replaced, never half applied.
bool ChangeSetCommand::current() const
{
    return (slots_.empty() || skillGeneration_ == skillGeneration())
        && (nodes_.empty() || boardGeneration_ == boardGeneration());
}

void ChangeSetCommand::changed()
{
    if (!slots_.empty()) {
        markSkillsModified();
        SessionChange change;
        change.kind = SessionChange::Kind::Slots;
        // Points at the command's own ranges, so an observer that needs them later has to copy
        // them.
        change.officers = &slotOfficers_;
        change.slotMask = slotMask_;
        notify(change);
    }
    if (!nodes_.empty())
        markBoardsModified();
    // Nodes are announced one by one after all writes are done, so observers see the finished
    // boards; a node changed twice is announced twice.
    for (const NodeEntry& entry : nodes_) {
        SessionChange change;
        change.kind = SessionChange::Kind::Node;
        change.officer = entry.officer;
        change.slot = entry.slot;
        notify(change);
    }
}

std::size_t ChangeSetCommand::heldBytes() const
{
    return sizeof(*this) + slots_.capacity() * sizeof(SlotEntry) + nodes_.capacity() * sizeof(NodeEntry)
         + slotOfficers_.capacity() * sizeof(OfficerRange) + textBytes();
}

} // namespace quorlane
