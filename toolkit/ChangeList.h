#pragma once

#include <cstdint>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"

namespace quorlane {

// What one change touches: a skill slot of an officer's record, or one byte of a node of
// the officer's board.
enum class ChangeTarget : std::uint8_t { Slot, Node };

inline constexpr int ChangeSetFormatVersion = 1;

// One value of an officer: the slot `place` (0..48) of its skill record, or byte `byte`
// (0..7) of node `place` (0..48) of its board, going from `oldValue` to `newValue`.
struct Change {
    std::int32_t officer = 0;
    ChangeTarget target = ChangeTarget::Slot;
    std::uint8_t place = 0;
    std::uint8_t byte = 0;
    std::uint8_t oldValue = 0;
    std::uint8_t newValue = 0;
    std::int32_t line = 0;  // where it was read from a file; 0 when made in memory

    friend bool operator==(const Change&, const Change&) = default;
};

// A set of changes made on an archive of `edition`, in officer order, slots before nodes.
struct ChangeList {
    Edition edition = Edition::Japanese;
    std::vector<Change> changes;

    bool touchesSlots() const;
    bool touchesBoards() const;
};

// A change whose old value is not what the archive holds now.
struct Conflict {
    Change change;
    std::uint8_t current = 0;
};

// The value the state holds where the change points. The state must hold the officer
// (and its board, for a node change).
std::uint8_t CurrentValue(const ArchiveState& state, const Change& change);

// Every slot, and with boards on both sides every node byte, that differs from `from` to
// `to`, as changes from the one to the other. Throws ArchiveError when the two tables do
// not hold the same number of officers.
ChangeList DiffArchives(const ArchiveState& from, const ArchiveState& to, Edition edition);

// Checks that every change names an officer of `state` and, for node changes, that the
// boards are loaded; throws ArchiveError naming the first that does not (with its line).
void CheckChangesFit(const ArchiveState& state, const ChangeList& set);

// The changes whose old value differs from what `state` holds. CheckChangesFit first.
std::vector<Conflict> FindConflicts(const ArchiveState& state, const ChangeList& set);

// Puts every change's new value into the state, in memory. CheckChangesFit first.
void ApplyChanges(ArchiveState& state, const ChangeList& set);

} // namespace quorlane
