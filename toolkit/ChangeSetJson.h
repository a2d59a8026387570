#pragma once

#include <string>
#include <string_view>

#include "toolkit/ChangeList.h"
#include "toolkit/TextOutput.h"

namespace quorlane {

// A change set as JSON, one change a line:
//   {"format":"quorlane-skills-changes","version":1,"edition":"jp","changes":[
//   {"officer":3,"slot":5,"old":12,"new":40},
//   {"officer":3,"node":7,"byte":6,"old":2,"new":5}
//   ]}
void WriteChangeSetJson(TextOutput& out, const ChangeList& set);

// Reads a change set written as above (any layout of the same JSON will do). Refuses,
// with an ArchiveError naming the file and the line, text that is not JSON, another
// format or version, an unknown or missing field, a value out of range and two changes
// of the same place. Each change keeps its line.
ChangeList ReadChangeSetJson(std::string_view text, const std::string& source);

} // namespace quorlane
