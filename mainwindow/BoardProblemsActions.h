#pragma once

class QMenu;
class QWidget;

namespace quorlane {

class SessionDocument;
class UnsavedEditsKeeper;

// "检查技能盘…": reads the board table afresh (as the board command does before the board
// window opens) and shows the list of every board's faults modally over `owner`. A table
// that cannot be read is reported in an error box and no window opens. The board edits
// left unsaved at its close are kept through `keeper`, as at the board window's close.
void ShowBoardProblems(SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner);

// Adds "检查技能盘…" to a menu over `owner` (the officer list's); usable once an archive is
// open.
void AddBoardProblemsActions(QMenu& menu, SessionDocument& document, UnsavedEditsKeeper& keeper, QWidget& owner);

} // namespace quorlane
