#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "session/SkillReplacement.h"

namespace quorlane {

// A skill to be replaced and the skill that takes its place.
struct SkillPair {
    std::uint8_t from = 0;
    std::uint8_t to = 0;

    friend bool operator==(const SkillPair&, const SkillPair&) = default;
};

// One skill as a modder names it: an id 0..255, "ID-NAME" as the dumps write it, or the
// name of a skill 0..65 alone. Throws ArchiveError naming `option` otherwise.
std::uint8_t SkillOfText(std::string_view text, std::string_view option);

// "A:B", each side as SkillOfText reads it. Throws ArchiveError naming `option`.
SkillPair ParseSkillPair(std::string_view text, std::string_view option);

// "a-b" or "a", slots within 0..48, a not after b. Throws ArchiveError naming `option`.
SlotSpan ParseSlotSpan(std::string_view text, std::string_view option);

// "12-耐炎": a skill as the dumps and the messages show it.
std::string SkillLabel(std::uint8_t id);

} // namespace quorlane
