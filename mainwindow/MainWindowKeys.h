#pragma once

namespace quorlane {

class frmMain;

// The main window's command keys, bound on it and its controls (never in the editors it
// opens): Return (or Enter) on the officer list opens the slot editor on the current row
// as a double click does; Ctrl+E the batch editor (cmdEdit), Ctrl+B the board window
// (cmdEditSkillTreeUI), Ctrl+S the save of the skill table (cmdSave), Ctrl+O the open
// (cmdOpen). A key does what its button does, and nothing while the button is disabled;
// each button's tool tip shows its key.
void AddMainWindowKeys(frmMain& main);

} // namespace quorlane
