/*
 * Holds the open archive and guards the changes made to it. Edit methods check their arguments and
 * return a command that has changed nothing yet; the commands index the records without checking
 * again, so the checks here are what keeps them in bounds. Loading a table raises its generation
 * number, which turns commands made earlier into no-ops, and clears its modified flag. Loads and
 * saves update the state first and notify last, so observers read the new state.
 */
#include "session/EditSession.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "archive/ArchiveError.h"
#include "archive/ArchiveTablesSave.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "session/BoardMendCommand.h"
#include "session/ChangeSetCommand.h"
#include "session/NodeCommands.h"
#include "session/SessionMessages.h"
#include "session/SlotCommands.h"

namespace quorlane {

namespace {

SessionChange plainChange(SessionChange::Kind kind)
{
    SessionChange change;
    change.kind = kind;
    return change;
}

void checkSlot(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        throw ArchiveError(messages::NoSuchSlot(slot));
}

} // namespace

EditSession::EditSession(ArchiveState loaded) : state_(std::move(loaded)) {}

bool EditSession::boardsLoaded() const
{
    // With no officers an empty board vector would match the count, so zero officers counts as not
    // loaded.
    return state_.OfficerCount > 0
        && state_.BoardRecords.size() == static_cast<std::size_t>(state_.OfficerCount);
}

void EditSession::sizeIndexEntries()
{
    state_.sizeIndexEntries();
}

void EditSession::open(const std::string& dataPath, const std::string& indexPath)
{
    OpenArchive(state_, dataPath, indexPath);
    // The boards in memory, if any, were read for the archive open before: they go, so
    // that no board of another archive (or of this one before it was opened again) can
    // be edited or saved into this one; reloadBoards reads this one's.
    state_.BoardRecords.clear();
    state_.BoardTableStart = 0;
    // Commands compare the generation they were made with against this one, so raising both
    // disables the earlier skill and board commands still held in an undo history.
    ++skillGeneration_;
    ++boardGeneration_;
    skillsModified_ = false;
    boardsModified_ = false;
    notify(plainChange(SessionChange::Kind::SkillsLoaded));
}

BoardArray EditSession::reloadBoards()
{
    // The scratch takes only what the two steps read: copying the officer arrays too
    // would cost more than the read itself.
    ArchiveState scratch;
    scratch.DataPath = state_.DataPath;
    scratch.IndexPath = state_.IndexPath;
    scratch.OfficerCount = state_.OfficerCount;
    LocateBoardTable(scratch);
    LoadBoards(scratch);
    // Reached only when both steps succeeded; a throw above leaves the session's index and boards
    // untouched. From here on the parts are moved over together, because they describe the same
    // read.
    state_.IndexEntries = std::move(scratch.IndexEntries);
    state_.BoardTableStart = scratch.BoardTableStart;
    // The old boards are moved out instead of being overwritten, which leaves the moment of
    // freeing them to the caller.
    BoardArray replaced = std::exchange(state_.BoardRecords, std::move(scratch.BoardRecords));
    state_.BoardTableOnDisk = std::move(scratch.BoardTableOnDisk);
    ++boardGeneration_;
    boardsModified_ = false;
    notify(plainChange(SessionChange::Kind::BoardsLoaded));
    return replaced;
}

void EditSession::saveSkills()
{
    SaveOfficerSkills(state_);
    // Not reached when the save throws, so the edits stay marked as unsaved.
    skillsModified_ = false;
    notify(plainChange(SessionChange::Kind::SkillsSaved));
}

void EditSession::saveBoards()
{
    SaveFile_UI(state_);
    boardsModified_ = false;
    notify(plainChange(SessionChange::Kind::BoardsSaved));
}

void EditSession::saveSkillsAndBoards()
{
    SaveArchiveTables(state_);
    skillsModified_ = false;
    boardsModified_ = false;
    // Both flags are already clear at the first notification, so an observer of SkillsSaved
    // doesn't see the boards as still modified.
    notify(plainChange(SessionChange::Kind::SkillsSaved));
    notify(plainChange(SessionChange::Kind::BoardsSaved));
}

void EditSession::checkOfficer(std::int32_t officer) const
{
    // The count and the record vector are both checked, because commands index SkillRecords
    // directly and the two sizes may differ.
    if (officer < 0 || officer >= state_.OfficerCount
        || static_cast<std::size_t>(officer) >= state_.SkillRecords.size())
        throw ArchiveError(messages::NoSuchOfficer(officer, state_.OfficerCount));
}

void EditSession::checkNode(std::int32_t officer, int slot) const
{
    // The officer and slot are checked before the board table, so a bad index is reported as such
    // even while no boards are loaded.
    checkOfficer(officer);
    checkSlot(slot);
    if (!boardsLoaded())
        throw ArchiveError(messages::BoardsNotLoaded());
}

void EditSession::checkRanges(const OfficerRanges& officers) const
{
    const auto available = std::min<std::int64_t>(state_.OfficerCount, static_cast<std::int64_t>(state_.SkillRecords.size()));
    for (const OfficerRange& range : officers) {
        // Added in 64 bits, since first + count can pass the 32-bit limit.
        const std::int64_t end = std::int64_t{range.first} + range.count;
        // The smaller of the two is a negative one, so the message shows the offending number.
        if (range.first < 0 || range.count < 0)
            throw ArchiveError(messages::NoSuchOfficer(std::min(range.first, range.count), state_.OfficerCount));
        // Empty ranges pass wherever they start. Otherwise the last officer is reported: {98, 5}
        // with 100 available ends at 103, so the message names 102, capped to what 32 bits hold.
        if (range.count > 0 && end > available)
            throw ArchiveError(messages::NoSuchOfficer(static_cast<std::int32_t>(std::min<std::int64_t>(end - 1, INT32_MAX)),
                                                       state_.OfficerCount));
    }
}

namespace {
// One edit per slot, the last one given, in slot order.
SlotEdits distinctEdits(const SlotEdits& edits)
{
    std::array<int, SlotCount> valueOf{};
    // -1 marks a slot without an edit; 0 can't, because it is a value an edit may carry.
    valueOf.fill(-1);
    for (const SlotEdit& edit : edits) {
        checkSlot(edit.slot);
        // A later edit overwrites an earlier one: slot 5 to 7, slot 2 to 1, then slot 5 to 9 gives
        // {2, 1}, {5, 9}.
        valueOf[static_cast<std::size_t>(edit.slot)] = edit.value;
    }
    SlotEdits distinct;
    for (int slot = 0; slot < SlotCount; ++slot)
        if (valueOf[static_cast<std::size_t>(slot)] >= 0)
            distinct.push_back({slot, static_cast<std::uint8_t>(valueOf[static_cast<std::size_t>(slot)])});
    return distinct;
}
} // namespace

std::unique_ptr<SessionCommand> EditSession::setSlots(const OfficerRanges& officers, const SlotEdits& edits)
{
    checkRanges(officers);
    const SlotEdits distinct = distinctEdits(edits);
    OfficerRanges ranges = NormalizedRanges(officers);
    // Tested after the checks, so bad ranges or slots throw even when there would be nothing to
    // set.
    if (ranges.empty() || distinct.empty())
        return nullptr;
    return std::make_unique<SetSlotsCommand>(*this, ranges, distinct);
}

std::unique_ptr<SessionCommand> EditSession::setSlotsOf(OfficerSet officers, const SlotEdits& edits)
{
    if (!officers.empty()) {
        const std::int64_t last = officers.last();
        // One range from the first to the last officer is enough to check the bounds of the whole
        // set: 3 to 10 becomes {3, 8}. The count is capped because a set spanning all non-negative
        // 32-bit indexes would overflow it.
        checkRanges({{static_cast<std::int32_t>(officers.first()),
                      static_cast<std::int32_t>(std::min<std::int64_t>(last - officers.first() + 1, INT32_MAX))}});
    }
    const SlotEdits distinct = distinctEdits(edits);
    if (officers.empty() || distinct.empty())
        return nullptr;
    // The set is moved from here, so nothing may read it after this line.
    return std::make_unique<SetSlotsCommand>(*this, std::move(officers), distinct);
}

std::unique_ptr<SessionCommand> EditSession::storeNode(std::int32_t officer, int slot, const BoardNode& node,
                                                       NodeEditKind kind)
{
    checkNode(officer, slot);
    return std::make_unique<StoreNodeCommand>(*this, officer, slot, node, kind);
}

std::unique_ptr<SessionCommand> EditSession::moveNode(std::int32_t officer, int slot, std::uint8_t x,
                                                      std::uint8_t y)
{
    checkNode(officer, slot);
    return std::make_unique<MoveNodeCommand>(*this, officer, slot, x, y);
}

std::unique_ptr<SessionCommand> EditSession::replaceSkill(std::uint8_t from, std::uint8_t to, SlotSpan span,
                                                          const OfficerRanges& officers)
{
    checkRanges(officers);
    checkSlot(span.first);
    checkSlot(span.last);
    if (span.first > span.last)
        throw ArchiveError(messages::BadSlotSpan(span.first, span.last));
    // Comes after the checks, so a bad span or range still throws when both skills are the same.
    if (from == to)
        return nullptr;
    ReplacePlaces places = FindReplacement(state_, from, span, NormalizedRanges(officers));
    // The places are searched for now, not at redo, so the command covers the slots that hold the
    // skill at this moment.
    if (places.slotCount == 0)
        return nullptr;
    return std::make_unique<ReplaceSkillCommand>(*this, from, to, std::move(places));
}

std::unique_ptr<SessionCommand> EditSession::pasteSkills(const OfficerRanges& officers, SkillRows rows)
{
    checkRanges(officers);
    const OfficerRanges ranges = NormalizedRanges(officers);
    const std::int64_t count = OfficersIn(ranges);
    // An empty target is an error here, unlike in setSlots, which returns null for it.
    if (count == 0)
        throw ArchiveError(messages::NoOfficersToPasteOnto());
    if (rows.empty())
        throw ArchiveError(messages::NothingToPaste());
    // One row is spread over all officers; otherwise the numbers have to agree. Three rows onto
    // three officers pass, three rows onto five are refused.
    if (rows.size() != 1 && static_cast<std::int64_t>(rows.size()) != count)
        throw ArchiveError(messages::PasteShapeMismatch(static_cast<std::int64_t>(rows.size()), count));
    return std::make_unique<PasteSkillsCommand>(*this, ranges, std::move(rows));
}

std::unique_ptr<SessionCommand> EditSession::pasteBoard(const OfficerRanges& officers, const OfficerBoard& board)
{
    checkRanges(officers);
    const OfficerRanges ranges = NormalizedRanges(officers);
    if (OfficersIn(ranges) == 0)
        throw ArchiveError(messages::NoOfficersToPasteOnto());
    if (!boardsLoaded())
        throw ArchiveError(messages::BoardsNotLoaded());
    return std::make_unique<PasteBoardCommand>(*this, ranges, board);
}

std::unique_ptr<SessionCommand> EditSession::applyChanges(const ChangeSet& changes)
{
    // The whole set is checked before a command is made, so one bad change refuses all of them and
    // no partial step can arise.
    for (const SlotChange& change : changes.slotChanges) {
        checkOfficer(change.officer);
        checkSlot(change.slot);
    }
    for (const NodeChange& change : changes.nodeChanges)
        checkNode(change.officer, change.slot);
    if (changes.slotChanges.empty() && changes.nodeChanges.empty())
        return nullptr;
    return std::make_unique<ChangeSetCommand>(*this, changes);
}

std::unique_ptr<SessionCommand> EditSession::mendBoard(std::int32_t officer, const BoardMend& mend)
{
    checkNode(officer, mend.node);
    checkSlot(mend.slot);
    // A move writes X and Y and doesn't use linkByte, so it is checked for the link mends alone.
    // The limit of 6 keeps those from writing bytes 6 and 7, which hold X and Y.
    if (mend.kind != MendKind::MoveOntoGrid && (mend.linkByte < 0 || mend.linkByte >= 6))
        throw ArchiveError("没有第 " + std::to_string(mend.linkByte) + " 个连线字节：连线字节的序号是 0 到 5。");
    return std::make_unique<BoardMendCommand>(*this, officer, mend);
}

int EditSession::subscribe(Observer observer)
{
    // Observers and slot watchers draw their ids from the same counter, so an id names one entry
    // across both lists.
    const int id = nextObserver_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void EditSession::unsubscribe(int id)
{
    // An unknown id removes nothing, so unsubscribing twice does no harm.
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

int EditSession::watchSlotWrites(SlotWriteWatcher watcher)
{
    const int id = nextObserver_++;
    slotWatchers_.emplace_back(id, std::move(watcher));
    return id;
}

void EditSession::unwatchSlotWrites(int id)
{
    std::erase_if(slotWatchers_, [id](const auto& entry) { return entry.first == id; });
}

void EditSession::notifySlotWrite(const OfficerSet& officers, SlotMask slots)
{
    // Iterates over a copy so that a watcher may add or remove watchers during the call without
    // invalidating the loop. One removed meanwhile is still called in this round, and one added
    // waits for the next.
    const auto watchers = slotWatchers_;
    for (const auto& [id, watcher] : watchers)
        watcher(officers, slots);
}

void EditSession::notify(const SessionChange& change)
{
    // An observer may subscribe or unsubscribe while it is told.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer(change);
}

} // namespace quorlane
