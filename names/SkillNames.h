#pragma once

#include <cstdint>
#include <string_view>

namespace quorlane {

inline constexpr int SkillNameCount = 66;  // ids 0..65 have names

// The UTF-8 name of a skill id; "无" for any id above 65.
std::string_view SkillName(std::uint8_t id);

} // namespace quorlane
