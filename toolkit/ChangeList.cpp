/*
 * Lists the values in which two loaded archives differ, and tests and applies such a list on a
 * state. CheckChangesFit has to come first, because FindConflicts and ApplyChanges index the
 * records without checks of their own. Reading and writing a changed byte both go through valueAt,
 * so they cannot disagree on which byte a change means. Old values matter to FindConflicts alone;
 * ApplyChanges overwrites whatever is there.
 */
#include "toolkit/ChangeList.h"

#include <algorithm>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace msg = toolkit_messages;

bool ChangeList::touchesSlots() const
{
    return std::any_of(changes.begin(), changes.end(), [](const Change& c) { return c.target == ChangeTarget::Slot; });
}

bool ChangeList::touchesBoards() const
{
    return std::any_of(changes.begin(), changes.end(), [](const Change& c) { return c.target == ChangeTarget::Node; });
}

namespace {

// The byte a change points at, of a state or of a const state.
template <typename State>
auto& valueAt(State& state, const Change& change)
{
    // With a const State the returned reference is const too, so this one body serves
    // CurrentValue, which reads, and ApplyChanges, which writes.
    if (change.target == ChangeTarget::Slot)
        return state.SkillRecords[std::size_t(change.officer)].Slots[change.place];
    return state.BoardRecords[std::size_t(change.officer)].Nodes[change.place].NodeBytes[change.byte];
}

std::string locatedAt(const Change& change, std::string text)
{
    if (change.line > 0)
        return "第 " + std::to_string(change.line) + " 行：" + text;
    return text;
}

} // namespace

std::uint8_t CurrentValue(const ArchiveState& state, const Change& change)
{
    return valueAt(state, change);
}

ChangeList DiffArchives(const ArchiveState& from, const ArchiveState& to, Edition edition)
{
    // The loop below runs through both tables with one index, so unequal counts have to stop here.
    if (from.OfficerCount != to.OfficerCount)
        throw ArchiveError(msg::OfficerCountsDiffer(from.OfficerCount, to.OfficerCount));
    ChangeList set;
    set.edition = edition;
    // A negative count is taken as no officers; cast as it is, it would become a huge unsigned
    // number.
    const std::size_t officers = std::size_t(std::max(from.OfficerCount, 0));
    // When either side lacks a board for some officer, the boards are left out without an error
    // and the list holds slot changes only.
    const bool boards = from.BoardRecords.size() == officers && to.BoardRecords.size() == officers;
    for (std::size_t i = 0; i < officers; ++i) {
        const auto& a = from.SkillRecords[i].Slots;
        const auto& b = to.SkillRecords[i].Slots;
        if (a != b) {
            // Slots go before nodes within each officer, which gives the order ChangeList
            // describes. A slot change keeps `byte` at 0.
            for (int s = 0; s < SlotCount; ++s) {
                if (a[std::size_t(s)] != b[std::size_t(s)])
                    set.changes.push_back({std::int32_t(i), ChangeTarget::Slot, std::uint8_t(s), 0, a[std::size_t(s)], b[std::size_t(s)], 0});
            }
        }
        // This comes after the slots, so an officer whose board is unchanged still has its slot
        // changes listed.
        if (!boards || from.BoardRecords[i] == to.BoardRecords[i])
            continue;
        for (int k = 0; k < SlotCount; ++k) {
            const auto& na = from.BoardRecords[i].Nodes[std::size_t(k)].NodeBytes;
            const auto& nb = to.BoardRecords[i].Nodes[std::size_t(k)].NodeBytes;
            for (int b = 0; b < BoardNodeSize; ++b) {
                if (na[std::size_t(b)] != nb[std::size_t(b)])
                    set.changes.push_back({std::int32_t(i), ChangeTarget::Node, std::uint8_t(k), std::uint8_t(b),
                                           na[std::size_t(b)], nb[std::size_t(b)], 0});
            }
        }
    }
    return set;
}

void CheckChangesFit(const ArchiveState& state, const ChangeList& set)
{
    const bool boardsLoaded = state.OfficerCount > 0 && state.BoardRecords.size() == std::size_t(state.OfficerCount);
    for (const Change& change : set.changes) {
        // The officer is tested before anything that belongs to it. The first change that fails
        // ends the check, and nothing has been altered by then.
        if (change.officer < 0 || change.officer >= state.OfficerCount)
            throw ArchiveError(locatedAt(change, msg::UnknownOfficer(change.officer, state.OfficerCount)));
        // `place` and `byte` are unsigned, so only their upper ends need a test: with places
        // 0..48, 48 passes and 49 is refused.
        if (change.place >= SlotCount || (change.target == ChangeTarget::Node && change.byte >= BoardNodeSize))
            throw ArchiveError(locatedAt(change, msg::NotInRange(change.target == ChangeTarget::Slot ? "slot" : "node", 0, SlotCount - 1)));
        if (change.target == ChangeTarget::Node && !boardsLoaded)
            throw ArchiveError(locatedAt(change, msg::BoardsNeeded()));
    }
}

std::vector<Conflict> FindConflicts(const ArchiveState& state, const ChangeList& set)
{
    std::vector<Conflict> conflicts;
    for (const Change& change : set.changes) {
        const std::uint8_t current = CurrentValue(state, change);
        // A place that already holds the new value is a conflict as well: with old 12, new 40 and
        // 40 in the archive, the change is listed.
        if (current != change.oldValue)
            conflicts.push_back({change, current});
    }
    return conflicts;
}

void ApplyChanges(ArchiveState& state, const ChangeList& set)
{
    // Changes are applied in list order, so if two name the same place the later one wins.
    for (const Change& change : set.changes)
        valueAt(state, change) = change.newValue;
}

} // namespace quorlane
