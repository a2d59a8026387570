/*
 * Both texts start as the decimal digits from std::to_string and grow by appending, so 5 and "A"
 * give "5-A".
 */
#include "names/EntryTexts.h"

#include "names/SkillNames.h"

namespace quorlane {

std::string NumberedEntry(int number, std::string_view name)
{
    std::string entry = std::to_string(number);
    entry += '-';
    entry += name;
    return entry;
}

std::string BoardCellCaption(int slot, std::uint8_t skillId)
{
    std::string caption = std::to_string(slot);
    caption += "\r\n";
    caption += SkillName(skillId);
    return caption;
}

} // namespace quorlane
