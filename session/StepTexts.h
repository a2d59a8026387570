#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "session/SessionTypes.h"

namespace quorlane {

// The names of the undo steps (UTF-8), as the menus show them after "撤销 " / "重做 ".

// "编辑技能 - " and the officer's name for one officer; "批量编辑技能 - N 名武将" for more.
std::string SlotStepText(const OfficerRanges& officers);
std::string SlotStepText(std::int64_t count, std::int64_t first);
// "编辑节点 12" / "移动技能 12".
std::string NodeStepText(NodeEditKind kind, int slot);
// "替换技能 - " and the officer's name when one officer changes; "替换技能 - N 名武将" for more.
std::string ReplaceStepText(const OfficerRanges& changed);
// "粘贴技能 - N 名武将" / "粘贴技能盘 - N 名武将".
std::string PasteSkillsStepText(std::int64_t officers);
std::string PasteBoardStepText(std::int64_t officers);
// "应用更改集 - N 项".
std::string ChangeSetStepText(std::size_t changes);

} // namespace quorlane
