/*
 * Puts a change or a conflict into one line of Chinese text. Both are built from the same pieces
 * for officer, place and value, so a change reads alike in either. The byte of a node change
 * indexes a table without a check, so it must be below BoardNodeSize.
 */
#include "toolkit/ChangeTexts.h"

#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"

namespace quorlane {

namespace {

// Indexed by Change::byte, so the order must stay that of the bytes within a node.
const char* const NodeByteNames[BoardNodeSize] = {"需要技能 1", "需要技能 2", "需要技能 3", "激活技能 1",
                                                  "激活技能 2", "激活技能 3", "X", "Y"};

std::string officerText(std::int32_t officer)
{
    return "武将 " + std::to_string(officer) + "（" + std::string(OfficerName(officer)) + "）";
}

std::string valueText(const Change& change, std::uint8_t value)
{
    // A slot holds a skill number and is shown with the skill's name; a node's byte is shown as a
    // bare number.
    if (change.target == ChangeTarget::Slot)
        return NumberedEntry(value, SkillName(value));
    return std::to_string(value);
}

std::string placeText(const Change& change)
{
    if (change.target == ChangeTarget::Slot)
        return "技能 " + std::to_string(change.place);
    return "节点 " + std::to_string(change.place) + " " + NodeByteNames[change.byte];
}

} // namespace

std::string DescribeChange(const Change& change)
{
    return officerText(change.officer) + placeText(change) + "：" + valueText(change, change.oldValue) + " → "
         + valueText(change, change.newValue);
}

std::string DescribeConflict(const Conflict& conflict)
{
    const Change& change = conflict.change;
    std::string text = "冲突：" + officerText(change.officer) + placeText(change) + "：更改集中的旧值是 "
                     + valueText(change, change.oldValue) + "，存档中现在是 " + valueText(change, conflict.current)
                     + "，新值是 " + valueText(change, change.newValue);
    // With old 12, new 40 and 40 in the archive, applying would alter nothing, and the remark says
    // so.
    if (conflict.current == change.newValue)
        text += "（已经是新值）";
    if (change.line > 0)
        text += "（第 " + std::to_string(change.line) + " 行）";
    return text;
}

} // namespace quorlane
