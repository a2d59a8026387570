#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/SkillRecords.h"
#include "session/SessionTypes.h"

namespace quorlane {

class EditSession;
class OfficerSet;

// The skill ids the slots held when the archive was last opened or saved, kept only for
// the slots written since: what a changed cell of the officer list was. It follows the
// session: a command's write of slots keeps the ids they hold first (the first write of
// a slot since the open or save alone), an open or a save of the skill table forgets
// them all. A slot written back to its saved id holds it again and is no longer changed.
// Cost: a bit and a byte per officer and written slot, in blocks of 64 officers, and
// nothing for a slot no command wrote.
class SavedSlots {
public:
    // Watches `session`, which must outlive it.
    explicit SavedSlots(EditSession& session);
    ~SavedSlots();
    SavedSlots(const SavedSlots&) = delete;
    SavedSlots& operator=(const SavedSlots&) = delete;

    // The id slot `slot` (0..48) of `officer` held when last opened or saved, when a
    // command wrote it since; nullopt otherwise (also outside the table).
    std::optional<std::uint8_t> savedId(std::int32_t officer, int slot) const;
    // Whether the slot now holds another id than it held then.
    bool isChanged(std::int32_t officer, int slot) const;
    // Whether no slot was written since the last open or save.
    bool empty() const { return columns_.empty(); }
    // The bytes it holds beyond its own size.
    std::size_t heldBytes() const;

private:
    static constexpr int BlockOfficers = 64;
    // One slot of a block of 64 officers: bit i set when officer 64 * block + i is kept.
    struct Column {
        std::uint64_t kept = 0;
        std::array<std::uint8_t, BlockOfficers> id{};
    };

    void keep(const OfficerSet& officers, SlotMask slots);
    void forget();

    EditSession& session_;
    // Per slot, per block of officers: 1 + the index of its column, 0 for none; empty
    // for a slot no command wrote.
    std::array<std::vector<std::uint32_t>, SlotCount> columnOf_{};
    std::vector<Column> columns_;
    int watch_ = 0;
    int subscription_ = 0;
};

} // namespace quorlane
