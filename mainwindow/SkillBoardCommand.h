#pragma once

namespace quorlane {

class frmMain;

// The board window's button (cmdEditSkillTreeUI) clicked: reads the board table afresh and shows the current row's
// officer's board modally over the main window. Does nothing when the list has no current
// row; a board table that cannot be read is reported in an error box and no window opens.
void OpenSkillBoard(frmMain& main);

} // namespace quorlane
