#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "archive/Prefetch.h"
#include "archive/SkillRecords.h"
#include "session/OfficerSet.h"

namespace quorlane {

// Calls write(slots) with the slots of every officer of `officers`, in officer order, for
// writing. The records lie in the file's order, not the officers', so each record is asked
// for a few officers before it is written (read through the const side: asking for a
// record is not writing it), across runs too: a scattered set is runs of one.
template <typename Write>
void ForEachRecordToWrite(SkillArray& records, const OfficerSet& officers, Write&& write)
{
    constexpr std::size_t Ahead = 16;
    const SkillArray& reading = records;
    std::size_t waiting[Ahead];
    std::size_t oldest = 0;
    std::size_t count = 0;
    officers.forEachRun([&](std::int32_t first, std::int32_t runLength) {
        const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(runLength);
        for (auto officer = static_cast<std::size_t>(first); officer < end; ++officer) {
            prefetchForWrite(const_cast<std::uint8_t*>(reading[officer].Slots.data()));
            if (count < Ahead) {
                waiting[count++] = officer;
                continue;
            }
            write(records[waiting[oldest]].Slots);
            waiting[oldest] = officer;
            oldest = (oldest + 1) % Ahead;
        }
    });
    for (std::size_t k = 0; k < count; ++k)
        write(records[waiting[(oldest + k) % Ahead]].Slots);
}

} // namespace quorlane
