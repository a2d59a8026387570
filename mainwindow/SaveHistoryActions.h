#pragma once

class QMenu;
class QWidget;

namespace quorlane {

class SessionDocument;
class UnsavedEditsKeeper;

// "撤销上次保存…": asks over `owner`, naming the time of the journal's last save, then puts
// back the bytes that save changed and opens the document's archive again, so that what
// the windows show is what the file holds; the unsaved edits are kept through `keeper`
// first. Refused with a message when there is no save to undo or the file no longer holds
// what it wrote.
void UndoLastSaveCommand(SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner);

// Adds the save history's actions to a menu over `owner` (the officer list's).
void AddSaveHistoryActions(QMenu& menu, SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner);

} // namespace quorlane
