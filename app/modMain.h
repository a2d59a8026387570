#pragma once

namespace quorlane {

// The program's start: registers the common controls, makes Qt's own texts Chinese,
// makes the session and its document, and shows the main window modelessly once its
// Form_Load has run. Returns at once; the
// program then runs on in its windows. Needs a QApplication.
void Main();

} // namespace quorlane
