#include "toolkit/SessionChanges.h"

#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "archive/ArchiveError.h"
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

void ApplyAndWrite(EditSession& session, const ChangeList& list)
{
    const std::unique_ptr<SessionCommand> command = session.applyChanges(SessionChangesOf(session.state(), list));
    if (!command)
        return;
    command->redo();
    const bool skills = list.touchesSlots();
    if (skills)
        session.saveSkills();
    if (!list.touchesBoards())
        return;
    try {
        session.saveBoards();
    } catch (const ArchiveError& error) {
        if (!skills)
            throw;
        try {
            command->undo();
            session.saveSkills();
        } catch (const ArchiveError& rollback) {
            throw ArchiveError(toolkit_messages::SaveNotRolledBack(error.what(), rollback.what()));
        }
        throw ArchiveError(toolkit_messages::SaveRolledBack(error.what()));
    }
}

} // namespace quorlane
