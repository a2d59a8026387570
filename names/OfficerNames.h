#pragma once

#include <cstdint>
#include <string_view>

namespace quorlane {

inline constexpr int OfficerNameCount = 41;  // indices 0..40 have names

// The UTF-8 name of an officer index; "未知" for any index outside 0..40.
std::string_view OfficerName(std::int32_t index);

} // namespace quorlane
