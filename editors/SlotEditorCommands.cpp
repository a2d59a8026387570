/*
 * Defines three slot editor commands whose calls return at once.
 */
#include "editors/SlotEditorCommands.h"

namespace quorlane {

void OpenSlotEditorForRow(frmMain&) {}
void OpenSlotEditorForSelection(frmMain&) {}
void UnloadSlotEditor() {}

} // namespace quorlane
