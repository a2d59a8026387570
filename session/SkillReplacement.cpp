#include "session/SkillReplacement.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "session/StepTexts.h"

namespace quorlane {

namespace {

static_assert(sizeof(OfficerSkills) == OfficerSkillsSize, "the records lie back to back, 52 bytes each");

// Spans this narrow are read slot by slot; wider ones are searched with memchr over the
// whole run of records, which skips the bytes that cannot match many at a time.
constexpr int NarrowSpan = 8;

// Calls hit(officer, slot, offset) for every slot of `span` holding `from` in the
// officers of `officers`, in officer and slot order; `offset` counts from the first
// byte of the table.
template <typename Hit>
void scanSlots(const ArchiveState& state, std::uint8_t from, SlotSpan span, const OfficerRanges& officers, Hit hit)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(state.SkillRecords.data());
    const auto first = static_cast<std::size_t>(span.first);
    const auto last = static_cast<std::size_t>(span.last);
    for (const OfficerRange& range : officers) {
        const auto start = static_cast<std::size_t>(range.first);
        const std::size_t end = start + static_cast<std::size_t>(range.count);
        if (span.last - span.first < NarrowSpan) {
            for (std::size_t officer = start; officer < end; ++officer) {
                const std::size_t record = officer * OfficerSkillsSize;
                for (std::size_t slot = first; slot <= last; ++slot)
                    if (bytes[record + slot] == from)
                        hit(officer, slot, record + slot);
            }
            continue;
        }
        const std::uint8_t* at = bytes + start * OfficerSkillsSize + first;
        const std::uint8_t* const stop = bytes + (end - 1) * OfficerSkillsSize + last + 1;
        while (at < stop) {
            const auto* found = static_cast<const std::uint8_t*>(std::memchr(at, from, static_cast<std::size_t>(stop - at)));
            if (found == nullptr)
                break;
            const auto offset = static_cast<std::size_t>(found - bytes);
            const std::size_t officer = offset / OfficerSkillsSize;
            const std::size_t slot = offset % OfficerSkillsSize;
            if (slot >= first && slot <= last)
                hit(officer, slot, offset);
            at = found + 1;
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
    auto* bytes = reinterpret_cast<std::uint8_t*>(state().SkillRecords.data())
                + static_cast<std::size_t>(base_) * OfficerSkillsSize;
    for (const std::uint32_t place : narrow_)
        bytes[place] = value;
    for (const std::uint64_t place : wide_)
        bytes[place] = value;

    slotsChanged(officers_, mask_);
}

std::size_t ReplaceSkillCommand::heldBytes() const
{
    return sizeof(*this) + narrow_.capacity() * sizeof(std::uint32_t) + wide_.capacity() * sizeof(std::uint64_t)
         + officers_.heldBytes() + textBytes();
}

} // namespace quorlane
