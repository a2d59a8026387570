/*
 * Remembers, for each slot a command writes, the id it held before the first such write since the
 * skill table was last loaded or saved. The session calls keep ahead of a write, and keep copies
 * the old ids out of the table; a load or save notice drops them all. A lookup goes from slot and
 * block of 64 officers through columnOf_ to a column in columns_, and isChanged compares the id
 * found there with the table's present one.
 */
#include "session/SavedSlots.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "session/EditSession.h"
#include "session/OfficerSet.h"

namespace quorlane {

SavedSlots::SavedSlots(EditSession& session) : session_(session)
{
    // This must be heard before the slots are written: keep reads the ids from the live table, and
    // afterwards the old ones would be gone.
    watch_ = session_.watchSlotWrites([this](const OfficerSet& officers, SlotMask slots) { keep(officers, slots); });
    subscription_ = session_.subscribe([this](const SessionChange& change) {
        if (change.kind == SessionChange::Kind::SkillsLoaded || change.kind == SessionChange::Kind::SkillsSaved)
            forget();
    });
}

// Both callbacks hold `this`, so the session must let go of them before the object is gone.
SavedSlots::~SavedSlots()
{
    session_.unwatchSlotWrites(watch_);
    session_.unsubscribe(subscription_);
}

// Works in two passes over the same runs: the first counts the columns to add, the second makes
// them and copies the ids not kept yet.
void SavedSlots::keep(const OfficerSet& officers, SlotMask slots)
{
    const SkillArray& records = session_.state().SkillRecords;
    // Rounded up, so a partly filled last block has its entry: 130 officers make 3 blocks.
    const auto blocks = (records.size() + BlockOfficers - 1) / BlockOfficers;
    for (int slot = 0; slot < SlotCount; ++slot)
        if ((slots & SlotBit(slot)) != 0 && columnOf_[static_cast<std::size_t>(slot)].size() < blocks)
            columnOf_[static_cast<std::size_t>(slot)].resize(blocks, 0);

    // The columns this write adds, counted first: kept as long as the marks, they are
    // made without a vector's slack.
    std::size_t fresh = 0;
    std::size_t lastBlock = SIZE_MAX;
    officers.forEachRun([&](std::int32_t first, std::int32_t count) {
        const auto end = std::min(static_cast<std::size_t>(first) + static_cast<std::size_t>(count), records.size());
        for (std::size_t block = static_cast<std::size_t>(first) / BlockOfficers; block * BlockOfficers < end; ++block) {
            // Runs come in officer order, so those sharing a block follow each other and comparing
            // with the last block is enough. Officers 3 and 9 both fall in block 0, which is
            // counted once.
            if (block == lastBlock)
                continue;
            lastBlock = block;
            for (SlotMask left = slots; left != 0; left &= left - 1)
                fresh += columnOf_[static_cast<std::size_t>(std::countr_zero(left))][block] == 0 ? 1 : 0;
        }
    });
    columns_.reserve(columns_.size() + fresh);

    officers.forEachRun([&](std::int32_t first, std::int32_t count) {
        const auto end = std::min(static_cast<std::size_t>(first) + static_cast<std::size_t>(count), records.size());
        for (auto at = static_cast<std::size_t>(first); at < end;) {
            const std::size_t block = at / BlockOfficers;
            const auto low = static_cast<int>(at % BlockOfficers);
            const auto high = static_cast<int>(std::min<std::size_t>(end - block * BlockOfficers, BlockOfficers));
            // The officers of this run inside the block, as bits low..high-1. Officers 60 to 69
            // give bits 60..63 of block 0, then 0..5 of block 1. A full block is handled apart,
            // since a shift by 64 is undefined.
            const std::uint64_t run = (high == BlockOfficers ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1)
                                    & (~std::uint64_t{0} << low);
            for (SlotMask left = slots; left != 0; left &= left - 1) {
                const int slot = std::countr_zero(left);
                std::uint32_t& index = columnOf_[static_cast<std::size_t>(slot)][block];
                if (index == 0) {
                    columns_.emplace_back();
                    // Taken after the column is added, so it is the position plus one and 0 stays
                    // free to mean none.
                    index = static_cast<std::uint32_t>(columns_.size());
                }
                Column& column = columns_[index - 1];
                // Skips officers whose bit is already set, so the first id wins: a slot going 12,
                // 30, 45 keeps 12 at both writes.
                for (std::uint64_t fresh = run & ~column.kept; fresh != 0; fresh &= fresh - 1) {
                    const int bit = std::countr_zero(fresh);
                    column.id[static_cast<std::size_t>(bit)] =
                        records[block * BlockOfficers + static_cast<std::size_t>(bit)].Slots[static_cast<std::size_t>(slot)];
                }
                column.kept |= run;
            }
            at = block * BlockOfficers + static_cast<std::size_t>(high);
        }
    });
}

// The index lists and the columns have to go together, as an index left behind would point into an
// emptied columns_. Shrinking asks for the memory back, which clear alone does not.
void SavedSlots::forget()
{
    for (std::vector<std::uint32_t>& blocks : columnOf_) {
        blocks.clear();
        blocks.shrink_to_fit();
    }
    columns_.clear();
    columns_.shrink_to_fit();
}

std::optional<std::uint8_t> SavedSlots::savedId(std::int32_t officer, int slot) const
{
    if (officer < 0 || slot < 0 || slot >= SlotCount)
        return std::nullopt;
    const std::vector<std::uint32_t>& blocks = columnOf_[static_cast<std::size_t>(slot)];
    const auto block = static_cast<std::size_t>(officer) / BlockOfficers;
    // The list is empty for a slot not written since the last load or save, and an entry is 0 when
    // no officer of that block had it written.
    if (block >= blocks.size() || blocks[block] == 0)
        return std::nullopt;
    const Column& column = columns_[blocks[block] - 1];
    const auto bit = static_cast<int>(static_cast<std::size_t>(officer) % BlockOfficers);
    // The column may exist because of another officer in the block; this one's id is then only the
    // initial 0, not a saved value.
    if ((column.kept & (std::uint64_t{1} << bit)) == 0)
        return std::nullopt;
    return column.id[static_cast<std::size_t>(bit)];
}

bool SavedSlots::isChanged(std::int32_t officer, int slot) const
{
    const std::optional<std::uint8_t> saved = savedId(officer, slot);
    const SkillArray& records = session_.state().SkillRecords;
    // The order matters: a saved id proves that officer and slot are not out of range below or
    // above, and the size check comes before the record is read. A slot that went 12, 30, 12 is
    // not changed.
    return saved && static_cast<std::size_t>(officer) < records.size()
        && records[static_cast<std::size_t>(officer)].Slots[static_cast<std::size_t>(slot)] != *saved;
}

std::size_t SavedSlots::heldBytes() const
{
    std::size_t bytes = columns_.capacity() * sizeof(Column);
    for (const std::vector<std::uint32_t>& blocks : columnOf_)
        bytes += blocks.capacity() * sizeof(std::uint32_t);
    return bytes;
}

} // namespace quorlane
