#include "toolkit/SessionChanges.h"

#include <cstddef>
#include <map>
#include <utility>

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

} // namespace quorlane
