#pragma once

// Waiting for a window to become the active window, as keys and clicks need it.

#include <QWidget>
#include <QtTest>

namespace quorlane::test {

// Whether `window` becomes the active window. The window tests run side by side and,
// under Wine, share one desktop, where a window that another test program shows may take
// the activation away just after this one got it; the window then asks for it again, as
// the user's click into it would, a few times over.
inline bool BecomesActive(QWidget& window)
{
    constexpr int Attempts = 3;
    constexpr int WaitMs = 2000;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (QTest::qWaitForWindowActive(&window, WaitMs))
            return true;
        window.activateWindow();
    }
    return QTest::qWaitForWindowActive(&window, WaitMs);
}

} // namespace quorlane::test
