/*
 * Gives commands their way into the session: its state, modified flags, generation numbers and
 * notices. A slot write goes between two calls, slotsChanging while the slots still hold their old
 * ids and slotsChanged once the new ones are in.
 */
#include "session/SessionCommand.h"

#include <utility>

#include "session/EditSession.h"
#include "session/OfficerSet.h"

namespace quorlane {

SessionCommand::SessionCommand(EditSession& session, std::string text)
    : session_(session), text_(std::move(text))
{
}

ArchiveState& SessionCommand::state()
{
    return session_.state_;
}

void SessionCommand::notify(const SessionChange& change)
{
    session_.notify(change);
}

void SessionCommand::slotsChanged(const OfficerSet& officers, SlotMask slots)
{
    markSkillsModified();
    // Told as ranges, made for the notice only when the officers are kept as bits.
    const OfficerRanges ranges = officers.ranges();
    SessionChange change;
    change.kind = SessionChange::Kind::Slots;
    // Points at the local list above, so it is valid only while notify runs; an observer that
    // needs the ranges later has to copy them.
    change.officers = &ranges;
    change.slotMask = slots;
    notify(change);
}

void SessionCommand::slotsChanging(const OfficerSet& officers, SlotMask slots)
{
    session_.notifySlotWrite(officers, slots);
}

void SessionCommand::markSkillsModified()
{
    session_.skillsModified_ = true;
}

void SessionCommand::markBoardsModified()
{
    session_.boardsModified_ = true;
}

std::uint64_t SessionCommand::skillGeneration() const
{
    return session_.skillGeneration_;
}

std::uint64_t SessionCommand::boardGeneration() const
{
    return session_.boardGeneration_;
}

} // namespace quorlane
