// On Windows the icon calls act on the widgets' native windows.
#include <QWidget>

#include "platform/SystemCalls.h"
#include "platform/win32/Win32Calls.h"
#include "platform/win32/Win32NativeWindow.h"

namespace quorlane::system {

namespace {
// Dereferences the window, so callers rule out null first.
win32::Window nativeWindow(WindowHandle window)
{
    return NativeWindowOf(*window);
}
} // namespace

WindowHandle GetOwner(WindowHandle window)
{
    // nativeWindow dereferences its argument, so null has to return before the call.
    if (window == nullptr)
        return nullptr;
    const win32::Window owner = win32::OwnerOf(nativeWindow(window));
    // QWidget::find returns null for a native window that belongs to no widget of this process, so
    // a null result doesn't prove that there is no owner.
    return owner != nullptr ? QWidget::find(reinterpret_cast<WId>(owner)) : nullptr;
}

int GetMetric(SystemMetric metric)
{
    return win32::Metric(metric);
}

IconHandle LoadIcon(const char* name, int width, int height)
{
    return reinterpret_cast<IconHandle>(win32::LoadSharedIcon(name, width, height));
}

void SendIcon(WindowHandle window, IconKind kind, IconHandle icon)
{
    // A null window is skipped here because nativeWindow would dereference it.
    if (window != nullptr)
        win32::SendIcon(nativeWindow(window), kind, reinterpret_cast<win32::Icon>(icon));
}

} // namespace quorlane::system
