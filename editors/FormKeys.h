#pragma once

class QKeyEvent;
class QWidget;

namespace quorlane {

// The editors' windows take Enter and Esc as forms without a default or a cancel button
// do: Enter clicks the button that has the focus and does nothing elsewhere (a dialog
// would otherwise press its first button from inside a text box), Esc does nothing.
// Returns true when the key was one of these and has been dealt with.
bool HandleFormKey(QWidget& window, QKeyEvent& event);

} // namespace quorlane
