#pragma once

#include <cstdint>
#include <functional>

class QWidget;

namespace quorlane {

// The few window-manager calls behind the window icons. On Windows they are the Win32
// calls themselves (GetWindow, GetSystemMetrics, LoadImageA, SendMessageA with
// WM_SETICON) on the widgets' native windows; elsewhere they act on Qt's windows.

using WindowHandle = QWidget*;
using IconHandle = std::uintptr_t;  // 0: the icon could not be loaded

enum class SystemMetric { IconWidth, IconHeight, SmallIconWidth, SmallIconHeight };
enum class IconKind { Big, Small };  // ICON_BIG, ICON_SMALL

// The window's owner (GW_OWNER), nullptr when it has none.
WindowHandle WindowOwner(WindowHandle window);
// SM_CXICON, SM_CYICON, SM_CXSMICON, SM_CYSMICON.
int SystemMetricValue(SystemMetric metric);
// An icon of the executable's icon group `name` at the given size, loaded as a shared
// icon that is never destroyed (LR_SHARED); 0 when there is no such icon.
IconHandle LoadSharedIcon(const char* name, int width, int height);
// Sends WM_SETICON with the given kind and icon to the window.
void SendSetIcon(WindowHandle window, IconKind kind, IconHandle icon);

// Gives hWnd its big and then its small icon from the icon group `iconName`; with
// setTopLevel, the topmost window of its owner chain (hWnd itself when it has no owner)
// gets each icon just before hWnd does. Every window calls it first when it loads.
void SetWindowIcons(WindowHandle hWnd, const char* iconName, bool setTopLevel);

// Tests see every icon sent, in order, through an observer (empty to remove one).
struct IconSend {
    WindowHandle window;
    IconKind kind;
    IconHandle icon;
};
using IconSendObserver = std::function<void(const IconSend&)>;
IconSendObserver SetIconSendObserver(IconSendObserver observer);

} // namespace quorlane
