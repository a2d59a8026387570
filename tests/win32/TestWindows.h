#pragma once

// Real top-level windows for the tests, of a class that records every WM_SETICON it is
// sent before passing it on to the default handling.

#include <windows.h>

#include <string>
#include <vector>

namespace quorlane::testing {

struct SetIconMessage {
    HWND window;
    WPARAM kind;  // ICON_BIG or ICON_SMALL
    HICON icon;
};

// Every WM_SETICON the test windows received, oldest first.
std::vector<SetIconMessage>& SetIconLog();

// A hidden top-level window owned by `owner` (nullptr: none). Null when the system
// can't create windows here.
HWND CreateTestWindow(HWND owner, const std::wstring& title = L"Quorlane test window");

// Destroys the windows it was given, the owned ones first.
class WindowSet {
public:
    WindowSet() = default;
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;
    ~WindowSet();

    HWND add(HWND owner);

private:
    std::vector<HWND> windows_;
};

} // namespace quorlane::testing
