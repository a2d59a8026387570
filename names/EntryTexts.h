#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlane {

// A drop-down entry: the number in decimal (no sign, no leading zeros), "-", the name.
std::string NumberedEntry(int number, std::string_view name);

// The last entry of the board editor's link lists: the link value 255, no link.
inline constexpr std::string_view NoLinkEntry = "255-无";

// A board cell's caption: the slot number, CR LF, the name of the skill id in that slot.
std::string BoardCellCaption(int slot, std::uint8_t skillId);

} // namespace quorlane
