#pragma once

#include <string>
#include <string_view>

#include "archive/ArchiveState.h"
#include "session/PasteCommands.h"
#include "session/SessionTypes.h"

namespace quorlane {

// The officers' slots as tab-separated text, the form the clipboard carries them in and
// a spreadsheet takes: a header "序号", "武将名字", "技能 0" … "技能 48", then one line per
// officer of `officers` (normalised, inside the table), in officer order: its index, its
// name, and each slot as a numbered entry ("12-耐炎"). Lines end with "\n".
std::string WriteSkillRowsText(const ArchiveState& state, const OfficerRanges& officers);

// The rows of slots in tab-separated text, as WriteSkillRowsText writes it or as a
// spreadsheet gives its cells:
// - lines end with "\n" or "\r\n"; empty lines at the end are ignored;
// - the first line is a header when its first cell is "序号" or "技能 0"; it must then be
//   the list's titles, "序号", "武将名字", "技能 0" … "技能 48", or "技能 0" … "技能 48";
// - every other line is a row of 51 cells (序号, 武将名字 and the 49 slots) or of 49 (the
//   slots alone), all rows as wide; 序号 and 武将名字 are not read (a paste goes onto the
//   rows selected, whatever officers the text came from);
// - a slot is an id 0..255, a numbered entry ("12-耐炎", its name that of its id) or a
//   skill's name alone ("耐炎"); spaces around it and a spreadsheet's quotes are ignored.
// Throws ArchiveError naming the line and the column (1-based) of what it refuses.
SkillRows ReadSkillRowsText(std::string_view text);

} // namespace quorlane
