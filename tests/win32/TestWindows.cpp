/*
 * Creates real windows whose procedure logs each WM_SETICON and then lets the default handling
 * store the icon. The log is one vector shared by the whole process, so a test has to clear it
 * before counting messages. WindowSet keeps the windows it created and destroys them at the end of
 * its life.
 */
#include "TestWindows.h"

namespace quorlane::testing {

namespace {

constexpr wchar_t ClassName[] = L"QuorlaneTestWindow";

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETICON)
        SetIconLog().push_back({window, wParam, reinterpret_cast<HICON>(lParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass()
{
    // A class name can be registered just once per module, so the static runs this on the first
    // call and later calls reuse its result, even a failure.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    return registered;
}

} // namespace

std::vector<SetIconMessage>& SetIconLog()
{
    static std::vector<SetIconMessage> log;
    return log;
}

HWND CreateTestWindow(HWND owner, const std::wstring& title)
{
    if (!registerClass())
        return nullptr;
    return CreateWindowExW(0, ClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, 200, 100, owner, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

WindowSet::~WindowSet()
{
    // Newest first: an owned window is created after its owner, and destroying an owner would
    // destroy it as well.
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window)
        DestroyWindow(*window);
}

HWND WindowSet::add(HWND owner)
{
    HWND window = CreateTestWindow(owner);
    if (window != nullptr)
        windows_.push_back(window);
    return window;
}

} // namespace quorlane::testing
