#pragma once

// The native window (HWND) of a widget's window, for the Win32 calls.

#include <QWidget>

#include "platform/win32/Win32Calls.h"

namespace quorlane::system {

// The HWND of `widget`'s window, made now when it has none yet. Not through
// QWidget::winId(): that marks the window as a native widget, and Qt then makes every
// widget beside it under the same parent native too. For a dialog owned by the board
// window that is every cell and the overlays drawn over them, each a window of its own
// on Windows that takes the clicks meant for the cells and buttons below it.
inline win32::Window NativeWindowOf(QWidget& widget)
{
    QWidget* top = widget.window();
    if (top->internalWinId() == 0)
        top->createWinId();
    return reinterpret_cast<win32::Window>(top->internalWinId());
}

} // namespace quorlane::system
