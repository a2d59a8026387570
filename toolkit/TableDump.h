#pragma once

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/TextOutput.h"

namespace quorlane {

inline constexpr int DumpFormatVersion = 1;
inline constexpr const char* DumpFormatName = "quorlane-skills-dump";
inline constexpr const char* ChangeSetFormatName = "quorlane-skills-changes";

// "jp" or "tc", as files and the command line name the editions.
const char* EditionCode(Edition edition);

// The skill table of the officers in `range` as JSON, one officer a line:
//   {"format":"quorlane-skills-dump","version":1,"edition":"jp","officerCount":N,"officers":[
//   {"index":0,"name":"夏侯惇","skills":[[12,"耐炎"],…49],"extra":[b49,b50,b51]},
//   …
//   ]}
// With `boards` (the state's boards loaded), each officer also has "board": 49 nodes,
// each [require 1, require 2, require 3, unlock 1, unlock 2, unlock 3, X, Y].
void WriteDumpJson(TextOutput& out, const ArchiveState& state, Edition edition, OfficerInterval range, bool boards);

// The officer list as the main window shows it, as CSV: UTF-8 with a byte order mark,
// CR LF line ends, the header 序号,武将名字,技能 0,…,技能 48, then one row per officer:
// the index, the name and each slot as its numbered entry ("12-耐炎"), id and name.
void WriteDumpCsv(TextOutput& out, const ArchiveState& state, OfficerInterval range);

} // namespace quorlane
