#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveState.h"
#include "archive/BoardMends.h"
#include "session/PasteCommands.h"
#include "session/OfficerSet.h"
#include "session/SessionCommand.h"
#include "session/SessionTypes.h"
#include "session/SkillReplacement.h"

namespace quorlane {

// The open archive and the one way to change it. It owns the ArchiveState; the windows
// read it through state() and change it only through the session: the loads and saves
// below, and the edits, each a SessionCommand that the caller runs (redo) and may take
// back (undo). Observers hear of every change after it happened. Not thread-safe: one
// thread, the windows'.
class EditSession {
public:
    EditSession() = default;
    // A session over an archive already loaded (a tool's, a test's).
    explicit EditSession(ArchiveState loaded);
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    const ArchiveState& state() const { return state_; }
    // Whether BoardRecords holds a board for every officer.
    bool boardsLoaded() const;

    // Gives IndexEntries its zeroed entries (the main window's load).
    void sizeIndexEntries();

    // OpenArchive: replaces the paths, the index and the officer tables when everything
    // was read, and drops the boards of before (reloadBoards reads this archive's);
    // throws ArchiveError and leaves all as it was otherwise. Earlier skill and board
    // commands no longer apply; nothing is unsaved afterwards.
    void open(const std::string& dataPath, const std::string& indexPath);
    // LocateBoardTable and LoadBoards for the open archive, into a scratch that replaces
    // the index, BoardTableStart and BoardRecords only when both succeeded (ArchiveError
    // otherwise). Earlier board commands no longer apply; no board edit is unsaved.
    // Returns the boards it replaced, for the caller to drop when it suits: freeing a
    // large table takes about a fifth of the time its read does, which a window can
    // spend after it has been drawn. Dropped at once when the result is ignored.
    BoardArray reloadBoards();
    // SaveOfficerSkills / SaveFile_UI. ArchiveError on failure, with the edits kept and
    // still unsaved.
    void saveSkills();
    void saveBoards();
    // SaveArchiveTables: both tables in one save, cut off anywhere taken back whole.
    // Both are saved afterwards (SkillsSaved, then BoardsSaved); on ArchiveError both
    // keep their edits, still unsaved.
    void saveSkillsAndBoards();

    // Edits. Each makes a command for the archive as it is now and applies nothing: run
    // it with redo(). They throw ArchiveError for an officer, slot or range outside the
    // table, or a node edit while the board table is not loaded.

    // Sets each slot of `edits` (the last edit of a slot wins) for every officer of
    // `officers`. nullptr when there is nothing to set (no officer or no edit).
    std::unique_ptr<SessionCommand> setSlots(const OfficerRanges& officers, const SlotEdits& edits);
    // setSlots for the officers of a set made at once (the list's selection), kept as
    // the command's own without being turned into ranges.
    std::unique_ptr<SessionCommand> setSlotsOf(OfficerSet officers, const SlotEdits& edits);
    // Writes all eight bytes of node `slot` of `officer`.
    std::unique_ptr<SessionCommand> storeNode(std::int32_t officer, int slot, const BoardNode& node,
                                              NodeEditKind kind = NodeEditKind::Edit);
    // Puts node `slot` of `officer` into column x, row y: bytes 6 and 7 alone.
    std::unique_ptr<SessionCommand> moveNode(std::int32_t officer, int slot, std::uint8_t x, std::uint8_t y);
    // Every slot of `span` holding skill `from` set to `to`, for the officers of
    // `officers`, as one step ("替换技能 - …"; CountReplacement says what it changes).
    // nullptr when no slot holds `from` there, or `from` is `to`. Also refuses a span
    // whose first slot is after its last.
    std::unique_ptr<SessionCommand> replaceSkill(std::uint8_t from, std::uint8_t to, SlotSpan span,
                                                 const OfficerRanges& officers);
    // Whole rows of slots pasted onto the officers of `officers` as one step ("粘贴技能 -
    // N 名武将"): one row onto every officer, or as many rows as officers, row i onto the
    // i-th officer in officer order. Refuses no officer, no row, and any other count.
    std::unique_ptr<SessionCommand> pasteSkills(const OfficerRanges& officers, SkillRows rows);
    // All 49 nodes of `board` pasted onto the boards of `officers` as one step of the
    // board history ("粘贴技能盘 - N 名武将"). Refuses no officer and an unloaded board table.
    std::unique_ptr<SessionCommand> pasteBoard(const OfficerRanges& officers, const OfficerBoard& board);
    // Every slot and node change of `changes` as one step, in their order (a later
    // change of the same byte wins). nullptr when the set is empty.
    std::unique_ptr<SessionCommand> applyChanges(const ChangeSet& changes);
    // Writes a plain mend (PlainMend) of `officer`'s board: its link byte, or X and Y, as
    // one step of the board's history ("补上连线 - 武将 12 技能格 5").
    std::unique_ptr<SessionCommand> mendBoard(std::int32_t officer, const BoardMend& mend);

    // Whether the skill records, or the board records, were changed (an edit, an undo or
    // a redo) since they were last loaded or saved.
    bool skillsModified() const { return skillsModified_; }
    bool boardsModified() const { return boardsModified_; }

    // Observers: called after every change, in the order they subscribed.
    using Observer = std::function<void(const SessionChange&)>;
    int subscribe(Observer observer);
    void unsubscribe(int id);

    // Watchers of slot writes: called by every command just before it writes slots, with
    // the officers and the slots it may change (possibly more than it does), so that a
    // keeper of the slots as last saved can read them while they still hold those ids.
    using SlotWriteWatcher = std::function<void(const OfficerSet& officers, SlotMask slots)>;
    int watchSlotWrites(SlotWriteWatcher watcher);
    void unwatchSlotWrites(int id);

private:
    friend class SessionCommand;

    void notify(const SessionChange& change);
    void notifySlotWrite(const OfficerSet& officers, SlotMask slots);
    void checkOfficer(std::int32_t officer) const;
    void checkRanges(const OfficerRanges& officers) const;
    void checkNode(std::int32_t officer, int slot) const;

    ArchiveState state_;
    std::uint64_t skillGeneration_ = 0;
    std::uint64_t boardGeneration_ = 0;
    bool skillsModified_ = false;
    bool boardsModified_ = false;
    std::vector<std::pair<int, Observer>> observers_;
    std::vector<std::pair<int, SlotWriteWatcher>> slotWatchers_;
    int nextObserver_ = 1;
};

} // namespace quorlane
