#pragma once

#include "platform/WindowIcons.h"

namespace quorlane {

// The steps of SetWindowIcons over any set of window-manager calls, so that the same
// order holds for Qt's windows and for native ones: the big icon before the small one,
// and for each size the top of the owner chain (when asked for) before the window.
// `calls` gives owner(window), metric(SystemMetric), load(name, width, height) and
// send(window, IconKind, icon); a value-initialised Window means "no window", and
// without a top window only `window` itself gets the icons.
template <typename Calls, typename Window>
void SendWindowIcons(Calls& calls, Window window, const char* iconName, bool setTopLevel)
{
    Window top{};
    if (setTopLevel) {
        top = window;
        for (Window owner = calls.owner(top); owner != Window{}; owner = calls.owner(top))
            top = owner;
    }

    const auto bigIcon = calls.load(iconName, calls.metric(SystemMetric::IconWidth),
                                    calls.metric(SystemMetric::IconHeight));
    if (top != Window{})
        calls.send(top, IconKind::Big, bigIcon);
    calls.send(window, IconKind::Big, bigIcon);

    const auto smallIcon = calls.load(iconName, calls.metric(SystemMetric::SmallIconWidth),
                                      calls.metric(SystemMetric::SmallIconHeight));
    if (top != Window{})
        calls.send(top, IconKind::Small, smallIcon);
    calls.send(window, IconKind::Small, smallIcon);
}

} // namespace quorlane
