#pragma once

class QWidget;

namespace quorlane {

// Centres a window as a whole, its frame included, on the available area of its screen
// (the screen less the task bar and docks). The frame is the one the window system has
// given the window so far: before the window is first shown it is the client area alone,
// so a dialog centres itself once its frame is known, as it is shown for the first time.
void CentreOnScreen(QWidget& window);

} // namespace quorlane
