#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/JournalFormat.h"

namespace quorlane {

// The saves of the journal as the command line tells of them.

enum class SavedTable { SkillRecords, BoardTable };

// The tables a save of `kind` wrote, in the order they lie in the archive; empty for a
// kind this program does not know.
std::vector<SavedTable> TablesOfSave(SaveKind kind);

// "武将技能", "技能盘界面", or both joined by "、"; for an unknown kind "未知（类型 N）".
std::string SavedTablesText(SaveKind kind);
// The tables' names in JSON: "skills", "boards".
std::vector<std::string> SavedTableCodes(SaveKind kind);

// When a save began, in the local time of the machine: "2026-12-22 08:30:05".
std::string SaveTimeText(std::int64_t secondsSince1970);

} // namespace quorlane
