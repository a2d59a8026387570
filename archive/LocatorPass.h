#pragma once

// The open's pass over a table's locators, as tight as the machine allows: it runs once
// per officer on every open, over memory a read has just filled.

#include <cstddef>
#include <cstdint>

#include "archive/SkillRecords.h"

namespace quorlane {

struct OffsetBounds {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
};

// For each of the `count` locators: its offset's place relative to `origin` (modulo
// 2^32) into places[k], then the offset moved by `bias` (modulo 2^32). Returns the
// lowest and highest offset before the move. `count` is at least 1.
OffsetBounds RebaseLocators(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias,
                            std::uint32_t origin);

// The same without moving the offsets.
OffsetBounds PlaceLocators(const OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t origin);

// RebaseLocators as every processor runs it, whichever pass this one runs; for the tests
// that hold the two to the same results.
OffsetBounds RebaseLocatorsBaseline(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias,
                                    std::uint32_t origin);

} // namespace quorlane
