#pragma once

#include <string>

#include <QString>

#include "archive/SaveJournal.h"

class QWidget;

namespace quorlane {

// When a save began, in the user's local time ("2026-12-22 08:30:05").
QString SaveTimeText(const JournaledSaveInfo& save);
// What a save wrote: "武将技能" or "技能盘界面".
QString SaveKindText(const JournaledSaveInfo& save);

// The open command's look at the save journal before it loads: an unfinished save is
// reported and, when the user agrees, taken back; a journal that does not match the data
// file is refused. True when the open may go on; false when it must open nothing (the
// user declined, or an error was shown).
bool ResolveUnfinishedSave(QWidget* owner, const std::string& dataPath);

} // namespace quorlane
