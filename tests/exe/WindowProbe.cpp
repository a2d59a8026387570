// Lists the visible top-level windows of the desktop it runs on, for the black-box run of
// the editor under Wine: one line per window (handle, class, title, the client area's
// screen position and size), and for a dialog box (class #32770) one line per child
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
    const std::string kind = classOf(window);
    std::printf("window|%p|%s|%s|%ld,%ld,%ld,%ld\n", static_cast<void*>(window), kind.c_str(),
                textOf(window).c_str(), origin.x, origin.y, client.right, client.bottom);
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
