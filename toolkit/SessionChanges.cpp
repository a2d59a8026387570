#include "toolkit/SessionChanges.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "archive/ArchiveError.h"
#include "archive/ArchiveLock.h"
#include "archive/JournalFile.h"
#include "archive/JournalMessages.h"
#include "archive/SaveJournal.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

ChangeSet SessionChangesOf(const ArchiveState& state, const ChangeList& list)
{
    ChangeSet changes;
    std::map<std::pair<std::int32_t, int>, std::size_t> nodeAt;  // (officer, slot) -> index in nodeChanges
    for (const Change& change : list.changes) {
        if (change.target == ChangeTarget::Slot) {
            changes.slotChanges.push_back({change.officer, change.place, change.newValue});
            continue;
        }
        const auto key = std::make_pair(change.officer, int(change.place));
        auto found = nodeAt.find(key);
        if (found == nodeAt.end()) {
            const BoardNode& node = state.BoardRecords[std::size_t(change.officer)].Nodes[change.place];
            changes.nodeChanges.push_back({change.officer, change.place, node});
            found = nodeAt.emplace(key, changes.nodeChanges.size() - 1).first;
        }
        changes.nodeChanges[found->second].node.NodeBytes[change.byte] = change.newValue;
    }
    return changes;
}

void OpenInSession(EditSession& session, const ArchiveLocation& location, bool boards)
{
    session.sizeIndexEntries();
    session.open(location.dataPath, location.indexPath);
    if (boards)
        session.reloadBoards();
}

namespace {

// Whether `last` is a completed save that came after `before` (the journal's last save
// before this one): the save reached the data file in full.
bool savedSince(const std::optional<JournaledSaveInfo>& before, const std::optional<JournaledSaveInfo>& last)
{
    if (!last || !last->complete || last->undoing)
        return false;
    return !before || !before->complete || before->undoing || last->sequence > before->sequence;
}

// The failure's message without the journal's word on what happens at the next open,
// for when it was taken back at once.
std::string withoutRestoreNote(std::string reason, const std::string& dataPath)
{
    for (const std::string& note : {messages::JournalCanRestore(JournalPathOf(dataPath)), messages::SaveNotMarkedComplete()}) {
        if (reason.size() >= note.size() && reason.compare(reason.size() - note.size(), note.size(), note) == 0)
            reason.erase(reason.size() - note.size());
    }
    return reason;
}

// A save of the change failed with `error`. Whatever of it reached the data file is taken
// back through the journal at once, which needs no new room on the disk: the journal's
// record was written before the data file was touched. Always throws.
[[noreturn]] void takeBackFailedSave(const std::string& dataPath, const std::optional<JournaledSaveInfo>& before,
                                     const ArchiveError& error)
{
    bool touched = true;
    try {
        const JournalReport report = InspectJournal(dataPath);
        if (report.state == JournalState::Mismatch)
            throw ArchiveError(report.problem);
        if (report.state == JournalState::Unfinished) {
            RecoverUnfinishedSave(dataPath);
        } else {
            const std::optional<JournaledSaveInfo> last = LastSave(dataPath);
            touched = savedSince(before, last);
            if (touched)
                UndoLastSave(dataPath, last->sequence);
        }
    } catch (const ArchiveError& rollback) {
        throw ArchiveLeftChanged(toolkit_messages::SaveNotRolledBack(withoutRestoreNote(error.what(), dataPath), rollback.what()));
    }
    if (!touched)
        throw error;  // it failed before the data file was touched, and says so
    throw ArchiveError(toolkit_messages::SaveRolledBack(withoutRestoreNote(error.what(), dataPath)));
}

} // namespace

void ApplyAndWrite(EditSession& session, const ChangeList& list)
{
    const std::unique_ptr<SessionCommand> command = session.applyChanges(SessionChangesOf(session.state(), list));
    if (!command)
        return;
    const std::string dataPath = session.state().DataPath;
    // Held from the look at the journal to the end of any taking back: the last save found
    // there after a failure is then this one's, never another program's.
    std::optional<ArchiveLock> lock;
    std::optional<JournaledSaveInfo> before;
    try {
        lock.emplace(dataPath);
        before = LastSave(dataPath);
    } catch (const ArchiveError& error) {
        throw ArchiveError(error.what() + messages::ArchiveUntouched());
    }
    command->redo();
    try {
        // One change, one save: both tables in one journal record when both change.
        if (list.touchesSlots() && list.touchesBoards())
            session.saveSkillsAndBoards();
        else if (list.touchesBoards())
            session.saveBoards();
        else
            session.saveSkills();
    } catch (const ArchiveError& error) {
        command->undo();
        takeBackFailedSave(dataPath, before, error);
    }
}

} // namespace quorlane
