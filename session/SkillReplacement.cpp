#include "session/SkillReplacement.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "archive/Prefetch.h"
#include "session/StepTexts.h"

namespace quorlane {

namespace {

// Spans this narrow are read slot by slot; wider ones eight slots at a time, which skips
// the bytes that cannot match many at a time.
constexpr int NarrowSpan = 8;
constexpr std::size_t PrefetchAhead = 16;

// Calls hit(officer, slot, offset) for every slot of `span` holding `from` in the
// officers of `officers`, in officer and slot order; `offset` counts from the first
// byte of the table.
template <typename Hit>
void scanSlots(const ArchiveState& state, std::uint8_t from, SlotSpan span, const OfficerRanges& officers, Hit hit)
{
    const SkillArray& records = state.SkillRecords;
    const auto first = static_cast<std::size_t>(span.first);
    const auto last = static_cast<std::size_t>(span.last);
    const std::uint64_t pattern = 0x0101010101010101ull * from;
    for (const OfficerRange& range : officers) {
        const auto start = static_cast<std::size_t>(range.first);
        const std::size_t end = start + static_cast<std::size_t>(range.count);
        for (std::size_t officer = start; officer < end; ++officer) {
            // Each record is a view of the table's bytes where the file holds it, in no
            // particular order: the records a few officers ahead are asked for.
            if (officer + PrefetchAhead < end)
                prefetchForRead(records[officer + PrefetchAhead].Slots.data() + first);
            const std::uint8_t* const bytes = records[officer].Slots.data();
            const std::size_t record = officer * OfficerSkillsSize;
            if (span.last - span.first < NarrowSpan) {
                for (std::size_t slot = first; slot <= last; ++slot)
                    if (bytes[slot] == from)
                        hit(officer, slot, record + slot);
                continue;
            }
            // Eight slots at a time: a word holds `from` exactly when the word XOR eight
            // copies of it has a zero byte; only such words are read slot by slot.
            std::size_t slot = first;
            for (; slot + 8 <= last + 1; slot += 8) {
                std::uint64_t word;
                std::memcpy(&word, bytes + slot, 8);
                const std::uint64_t x = word ^ pattern;
                if (((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) == 0)
                    continue;
                for (std::size_t s = slot; s < slot + 8; ++s)
                    if (bytes[s] == from)
                        hit(officer, s, record + s);
            }
            for (; slot <= last; ++slot)
                if (bytes[slot] == from)
                    hit(officer, slot, record + slot);
        }
    }
}

} // namespace

ReplacePlan CountReplacement(const ArchiveState& state, std::uint8_t from, std::uint8_t to, SlotSpan span,
                             const OfficerRanges& officers)
{
    ReplacePlan plan;
    if (from == to)
        return plan;
    std::size_t lastOfficer = std::numeric_limits<std::size_t>::max();
    scanSlots(state, from, span, officers, [&](std::size_t officer, std::size_t, std::size_t) {
        ++plan.slotCount;
        if (officer != lastOfficer) {
            ++plan.officerCount;
            lastOfficer = officer;
        }
    });
    return plan;
}

ReplacePlaces FindReplacement(const ArchiveState& state, std::uint8_t from, SlotSpan span,
                              const OfficerRanges& officers)
{
    ReplacePlaces places;
    if (officers.empty())
        return places;
    places.base = officers.front().first;
    const std::int64_t end = std::int64_t{officers.back().first} + officers.back().count;
    const bool narrow = (end - places.base) * OfficerSkillsSize <= std::int64_t{std::numeric_limits<std::uint32_t>::max()};
    const auto baseOffset = static_cast<std::size_t>(places.base) * OfficerSkillsSize;
    scanSlots(state, from, span, officers, [&](std::size_t officer, std::size_t slot, std::size_t offset) {
        if (narrow)
            places.narrow.push_back(static_cast<std::uint32_t>(offset - baseOffset));
        else
            places.wide.push_back(offset - baseOffset);
        places.mask |= SlotBit(static_cast<int>(slot));
        ++places.slotCount;
        const auto index = static_cast<std::int32_t>(officer);
        OfficerRange* back = places.officers.empty() ? nullptr : &places.officers.back();
        if (back != nullptr && back->first + back->count - 1 == index)
            return;
        if (back != nullptr && back->first + back->count == index)
            ++back->count;
        else
            places.officers.push_back({index, 1});
    });
    // The places are kept for as long as the step: no slack.
    places.narrow.shrink_to_fit();
    places.wide.shrink_to_fit();
    return places;
}

ReplaceSkillCommand::ReplaceSkillCommand(EditSession& session, std::uint8_t from, std::uint8_t to, ReplacePlaces places)
    : SessionCommand(session, ReplaceStepText(places.officers)), from_(from), to_(to), base_(places.base),
      narrow_(std::move(places.narrow)), wide_(std::move(places.wide)), officers_(places.officers),
      mask_(places.mask), slots_(places.slotCount), generation_(skillGeneration())
{
}

void ReplaceSkillCommand::redo()
{
    write(to_);
}

void ReplaceSkillCommand::undo()
{
    write(from_);
}

void ReplaceSkillCommand::write(std::uint8_t value)
{
    if (generation_ != skillGeneration())
        return;
    slotsChanging(officers_, mask_);
    // A place counts officer k's slot i as k * 52 + i from the base officer's record.
    SkillArray& records = state().SkillRecords;
    const auto base = static_cast<std::uint64_t>(base_);
    const auto put = [&](std::uint64_t place) {
        records[std::size_t(base + place / OfficerSkillsSize)].Slots[std::size_t(place % OfficerSkillsSize)] = value;
    };
    for (const std::uint32_t place : narrow_)
        put(place);
    for (const std::uint64_t place : wide_)
        put(place);

    slotsChanged(officers_, mask_);
}

std::size_t ReplaceSkillCommand::heldBytes() const
{
    return sizeof(*this) + narrow_.capacity() * sizeof(std::uint32_t) + wide_.capacity() * sizeof(std::uint64_t)
         + officers_.heldBytes() + textBytes();
}

} // namespace quorlane
