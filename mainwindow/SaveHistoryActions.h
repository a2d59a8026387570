#pragma once

class QMenu;

namespace quorlane {

class frmMain;

// "撤销上次保存…": asks, naming the time of the journal's last save, then puts back the
// bytes that save changed and opens the archive again through the open command, so that
// what the window shows is what the file holds. Refused with a message when there is no
// save to undo or the file no longer holds what it wrote.
void UndoLastSaveCommand(frmMain& window);

// Adds the save history's actions to a menu of the window (the officer list's).
void AddSaveHistoryActions(QMenu& menu, frmMain& window);

} // namespace quorlane
