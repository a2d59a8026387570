#pragma once

#include <cstdint>

namespace quorlane {

class frmEdit;
class frmMain;

// Loads the slot editor over `main` on the record of `officer` (a loaded officer), wired
// so that its apply sets the changed slots of the rows selected then (frmMain's
// ApplySlotEdits). The caller titles and shows it, and deletes it.
frmEdit* MakeSlotEditor(frmMain& main, std::int32_t officer);

// A double click on a row of the officer list: opens the skill slot editor on the current
// row's officer, titled with its name. Does nothing when the list has no current row.
void OpenSlotEditorForRow(frmMain& main);

// The slot editor's button (cmdEdit) clicked: opens the skill slot editor for the selected rows ("批量编辑技能" when
// two or more are selected). Does nothing when the list has no current row.
void OpenSlotEditorForSelection(frmMain& main);

// The main window's closeEvent: closes and deletes the slot editor when one is open.
void UnloadSlotEditor();

} // namespace quorlane
