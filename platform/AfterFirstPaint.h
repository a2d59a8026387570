#pragma once

#include <functional>

class QWidget;

namespace quorlane {

// Runs `then` once, from the event loop, after the pass that first paints `window` is
// over: work that the window does not need in order to be drawn waits until it is on the
// screen. When the window goes before it is ever painted, `then` goes with it, unrun.
void AfterFirstPaint(QWidget& window, std::function<void()> then);

} // namespace quorlane
