// The thin public face of the per-platform calls.
#include <utility>

#include "platform/CommonControls.h"
#include "platform/FileLookup.h"
#include "platform/SystemCalls.h"
#include "platform/WindowIcons.h"

namespace quorlane {

namespace {
// The single observer slot shared by SendSetIcon and SetIconSendObserver; it starts empty, so
// sends go unobserved until one is installed.
IconSendObserver& iconObserver()
{
    static IconSendObserver observer;
    return observer;
}
} // namespace

bool FileIsPresent(const std::string& utf8Path)
{
    return system::PlainFileExists(utf8Path);
}

void InitCommonControlsAtStartup()
{
    system::InitCommonControls();
}

WindowHandle WindowOwner(WindowHandle window)
{
    return system::GetOwner(window);
}

int SystemMetricValue(SystemMetric metric)
{
    return system::GetMetric(metric);
}

IconHandle LoadSharedIcon(const char* name, int width, int height)
{
    return system::LoadIcon(name, width, height);
}

void SendSetIcon(WindowHandle window, IconKind kind, IconHandle icon)
{
    // The observer is told first and replaces nothing: the icon still goes to the window
    // afterwards. A handle of 0 is reported too.
    if (const IconSendObserver& observer = iconObserver())
        observer(IconSend{window, kind, icon});
    system::SendIcon(window, kind, icon);
}

IconSendObserver SetIconSendObserver(IconSendObserver observer)
{
    // Hands back the previous observer, so a caller can reinstall it when done.
    return std::exchange(iconObserver(), std::move(observer));
}

} // namespace quorlane
