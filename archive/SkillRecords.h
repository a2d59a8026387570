#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/LittleEndian.h"
#include "archive/ReadIntoAllocator.h"

namespace quorlane {

inline constexpr int SlotCount = 49;           // skill slots of an officer, numbered 0..48
inline constexpr int OfficerSkillsSize = 52;   // bytes of one officer's skill record
inline constexpr int OfficerLocatorSize = 8;

// Where an officer's skill record lies. In the file the offset is relative to the
// start of the skill table; in memory, after loading, it is absolute in the data file.
struct OfficerLocator {
    std::int32_t Offset = 0;
    std::uint32_t Reserved = 0;  // bytes 4..7, not interpreted

    // Decodes the 8 little-endian bytes at p. Inline: the open decodes every locator
    // of a table in one tight loop.
    static OfficerLocator decode(const std::uint8_t* p)
    {
        return {ReadInt32LE(p), ReadUInt32LE(p + 4)};
    }

    friend bool operator==(const OfficerLocator&, const OfficerLocator&) = default;
};

// One officer's 52-byte skill record: Slots[0..48] hold skill ids, Slots[49..51] are
// carried through unchanged.
struct OfficerSkills {
    std::array<std::uint8_t, OfficerSkillsSize> Slots{};

    friend bool operator==(const OfficerSkills&, const OfficerSkills&) = default;
};

// The skill records of all officers, indexed by officer: a std::vector in every use,
// whose allocator lets the loads copy the records into it without zeroing it first.
using SkillArray = std::vector<OfficerSkills, ReadIntoAllocator<OfficerSkills>>;

} // namespace quorlane
