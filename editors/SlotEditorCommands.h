#pragma once

namespace quorlane {

class frmMain;

// DblClick of lstMain: opens the skill slot editor on the current row's officer, titled
// with its name. Does nothing when the list has no current row.
void OpenSlotEditorForRow(frmMain& main);

// Click of cmdEdit: opens the skill slot editor for the selected rows ("批量编辑技能" when
// two or more are selected). Does nothing when the list has no current row.
void OpenSlotEditorForSelection(frmMain& main);

// QueryUnload of frmMain: unloads the slot editor when it is loaded.
void UnloadSlotEditor();

} // namespace quorlane
