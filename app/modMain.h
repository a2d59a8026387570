#pragma once

#include "platform/WindowIcons.h"

namespace quorlane {

// The program's start: registers the common controls, makes Qt's own texts Chinese, and
// shows the main window modelessly after its Load event has run. Returns at once; the
// program then runs on in its windows. Needs a QApplication.
void Main();

// Gives hWnd its big and then its small icon from the icon group `iconName`; with
// setTopLevel, the topmost window of its owner chain (hWnd itself when it has no owner)
// gets each icon just before hWnd does. Every window calls it first when it loads.
void SetWindowIcons(WindowHandle hWnd, const char* iconName, bool setTopLevel);

} // namespace quorlane
