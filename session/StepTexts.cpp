/*
 * Builds the names of the undo steps from officer counts, slot numbers and change counts. A slot
 * edit or a replacement that touches one officer carries that officer's name; otherwise the count
 * is shown.
 */
#include "session/StepTexts.h"

#include "names/OfficerNames.h"

namespace quorlane {

std::string SlotStepText(const OfficerRanges& officers)
{
    // An empty list gives count 0, which takes the batch text, so the -1 is not looked up as an
    // officer.
    return SlotStepText(OfficersIn(officers), officers.empty() ? -1 : officers.front().first);
}

std::string SlotStepText(std::int64_t count, std::int64_t first)
{
    if (count == 1)
        return "编辑技能 - " + std::string(OfficerName(static_cast<std::int32_t>(first)));
    return "批量编辑技能 - " + std::to_string(count) + " 名武将";
}

std::string ReplaceStepText(const OfficerRanges& changed)
{
    const std::int64_t count = OfficersIn(changed);
    // A count of 1 means the list has a range, so front() exists.
    if (count == 1)
        return "替换技能 - " + std::string(OfficerName(changed.front().first));
    return "替换技能 - " + std::to_string(count) + " 名武将";
}

std::string NodeStepText(NodeEditKind kind, int slot)
{
    // Both choices are bare character literals; the std::string from to_string is what makes the +
    // join text.
    return (kind == NodeEditKind::Move ? "移动技能 " : "编辑节点 ") + std::to_string(slot);
}

std::string PasteSkillsStepText(std::int64_t officers)
{
    return "粘贴技能 - " + std::to_string(officers) + " 名武将";
}

std::string PasteBoardStepText(std::int64_t officers)
{
    return "粘贴技能盘 - " + std::to_string(officers) + " 名武将";
}

std::string ChangeSetStepText(std::size_t changes)
{
    return "应用更改集 - " + std::to_string(changes) + " 项";
}

} // namespace quorlane
