#include "platform/WindowIcons.h"

#include "platform/WindowIconSteps.h"

namespace quorlane {

namespace {

// The platform layer's window calls, in the shape SendWindowIcons takes: the same steps
// run here and on native windows in the Win32 layer's tests.
struct PlatformIconCalls {
    WindowHandle owner(WindowHandle window) const { return WindowOwner(window); }
    int metric(SystemMetric which) const { return SystemMetricValue(which); }
    IconHandle load(const char* name, int width, int height) const
    {
        return LoadSharedIcon(name, width, height);
    }
    void send(WindowHandle window, IconKind kind, IconHandle icon) const
    {
        SendSetIcon(window, kind, icon);
    }
};

} // namespace

void SetWindowIcons(WindowHandle hWnd, const char* iconName, bool setTopLevel)
{
    PlatformIconCalls calls;
    SendWindowIcons(calls, hWnd, iconName, setTopLevel);
}

} // namespace quorlane
