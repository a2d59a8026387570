#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "archive/Prefetch.h"
#include "archive/SkillRecords.h"
#include "session/OfficerSet.h"

namespace quorlane {

// Calls write(slots) with the slots of every officer of `officers`, in officer order, for
// writing. The records lie in the file's order, not the officers', so the records a few
// officers ahead are asked for while the current one is written (read through the const
// side: asking for a record is not writing it).
template <typename Write>
void ForEachRecordToWrite(SkillArray& records, const OfficerSet& officers, Write&& write)
{
    constexpr std::size_t Ahead = 16;
    const SkillArray& reading = records;
    officers.forEachRun([&](std::int32_t first, std::int32_t count) {
        const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
        for (auto officer = static_cast<std::size_t>(first); officer < end; ++officer) {
            if (officer + Ahead < end)
                prefetchForWrite(const_cast<std::uint8_t*>(reading[officer + Ahead].Slots.data()));
            write(records[officer].Slots);
        }
    });
}

} // namespace quorlane
