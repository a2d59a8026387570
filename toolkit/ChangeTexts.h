#pragma once

#include <string>

#include "toolkit/ChangeList.h"

namespace quorlane {

// One line for a change: "武将 3（张辽）技能 5：12-耐炎 → 40-破坏", or for a node
// "武将 3（张辽）节点 7 X：2 → 5".
std::string DescribeChange(const Change& change);

// One line for a conflict: the change, what the archive holds now, and the line of the
// change set it came from.
std::string DescribeConflict(const Conflict& conflict);

} // namespace quorlane
