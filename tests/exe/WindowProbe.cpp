// Lists the visible top-level windows of the desktop it runs on, for the black-box runs of
// the editor under Wine: one line per window (handle, class, title, the client area's
// screen position and size, the frame's screen rectangle, and the centre of the close box
// in screen coordinates, from the frame's border and the caption's buttons' metrics), and for a dialog box (class #32770) one line per child
// control with its class, text and screen rectangle; last, the foreground window's title.
// UTF-8, one line each.
//
//   quorlane-window-probe.exe
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string result(static_cast<std::size_t>(length - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}

std::string textOf(HWND window)
{
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return utf8(text);
}

std::string classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return utf8(name);
}

BOOL CALLBACK listChild(HWND child, LPARAM)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    std::printf("  child|%s|%s|%ld,%ld,%ld,%ld\n", classOf(child).c_str(), textOf(child).c_str(),
                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

BOOL CALLBACK listWindow(HWND window, LPARAM)
{
    if (!IsWindowVisible(window))
        return TRUE;
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT frame{};
    GetWindowRect(window, &frame);
    // The border is what the frame has beyond the client area at its sides; the close box
    // is the last of the caption's buttons, at the frame's right end, inside the border.
    const long border = ((frame.right - frame.left) - client.right) / 2;
    const long caption = origin.y - frame.top - border;
    const long closeX = frame.right - border - GetSystemMetrics(SM_CXSIZE) / 2 - 1;
    const long closeY = frame.top + border + caption / 2;
    const std::string kind = classOf(window);
    std::printf("window|%p|%s|%s|%ld,%ld,%ld,%ld|%ld,%ld,%ld,%ld|%ld,%ld\n", static_cast<void*>(window),
                kind.c_str(), textOf(window).c_str(), origin.x, origin.y, client.right, client.bottom,
                frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, closeX, closeY);
    if (kind == "#32770")
        EnumChildWindows(window, listChild, 0);
    return TRUE;
}

} // namespace

int main()
{
    EnumWindows(listWindow, 0);
    if (HWND foreground = GetForegroundWindow())
        std::printf("foreground|%s\n", textOf(foreground).c_str());
    std::fflush(stdout);
    return 0;
}
