/*
 * Wraps Win32 calls so that callers deal in native handles and UTF-8 text. Paths and message text
 * are widened just before a wide call, and names that come back are narrowed again. Failed lookups
 * show up as an empty string, false or a null handle, not as an exception. The icon functions are
 * gathered in one small adapter, through which the shared icon steps run on native windows.
 */
#include "platform/win32/Win32Calls.h"

#include <algorithm>

#include <windows.h>
#include <commctrl.h>

#include "platform/WindowIconSteps.h"

namespace quorlane::win32 {

std::wstring WideFromUtf8(std::string_view utf8)
{
    // The conversion call rejects a length of zero, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The first call only measures and the second fills the buffer. As the size is passed
    // explicitly, no terminator is counted: the two bytes of "é" give a length of 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    // Measures, then fills, as in WideFromUtf8; "é" goes from one wide character to a length of 2.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                        length, nullptr, nullptr);
    return utf8;
}

BoxAnswer ShowMessageBox(Window owner, const std::string& utf8Text,
                         const std::string& utf8Title, BoxIcon icon, BoxButtons buttons)
{
    UINT style = icon == BoxIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    style |= buttons == BoxButtons::YesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    const std::wstring text = WideFromUtf8(utf8Text);
    const std::wstring title = WideFromUtf8(utf8Title);
    const int pressed = MessageBoxW(owner, text.c_str(), title.c_str(), style);
    // An OK box has one possible answer, so the result of the call is not looked at.
    if (buttons == BoxButtons::Ok)
        return BoxAnswer::Ok;
    // Anything but IDYES counts as No, including the 0 that MessageBoxW returns when it fails.
    return pressed == IDYES ? BoxAnswer::Yes : BoxAnswer::No;
}

// Only the backslash separates here: "C:\Tools\Q.exe" has its last one at index 8 and gives
// "C:\Tools", while a path without one gives an empty folder.
std::wstring FolderOfModulePath(std::wstring_view modulePath)
{
    const std::size_t slash = modulePath.find_last_of(L'\\');
    if (slash == std::wstring_view::npos)
        return {};
    const std::wstring_view folder = modulePath.substr(0, slash);
    // "C:" alone would mean the drive's current folder, not its root.
    if (!folder.empty() && folder.back() == L':')
        return std::wstring(modulePath.substr(0, slash + 1));
    return std::wstring(folder);
}

std::string ExecutableFolder()
{
    // Long paths can exceed MAX_PATH; grow until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        // A name that doesn't fit is cut and the length returned equals the buffer size, so only a
        // smaller length proves the name whole. Otherwise the buffer doubles, from 260 to 520 and
        // so on.
        if (length < path.size()) {
            // Drops the unused nulls, which would otherwise stay part of the string.
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Utf8FromWide(FolderOfModulePath(path));
}

bool PlainFileExists(const std::string& utf8Path)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(utf8Path).c_str());
    // A missing file ends here, as does a path that can't be queried. This must come before the
    // mask test, since the failure value has every bit set.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                          FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool InitCommonControlsUserEx()
{
    // Looked up rather than imported, so that a system without the function still
    // starts. The library stays loaded: the classes it registers live in it.
    HMODULE library = LoadLibraryW(L"comctl32.dll");
    if (library == nullptr)
        return false;
    using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init = reinterpret_cast<InitFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
    // The library is there but lacks this function.
    if (init == nullptr)
        return false;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);    // 8
    controls.dwICC = ICC_USEREX_CLASSES;   // 0x200
    return init(&controls) != FALSE;
}

std::vector<std::string> DialogFontFamilies()
{
    std::vector<std::string> faces;
    const auto add = [&faces](const wchar_t* face) {
        // A linear search instead of a sorted set keeps the order of preference: if both sources
        // name the same face, it stays in first place.
        const std::string utf8 = Utf8FromWide(face);
        if (!utf8.empty() && std::find(faces.begin(), faces.end(), utf8) == faces.end())
            faces.push_back(utf8);
    };
    NONCLIENTMETRICSW metrics{};
    // The call reads the structure's size from this field, so it must be set beforehand.
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0) != FALSE)
        add(metrics.lfMessageFont.lfFaceName);
    LOGFONTW stock{};
    // GetObjectW returns the number of bytes it stored, so only a complete LOGFONTW is used. A
    // stock font needn't be deleted.
    if (HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
        font != nullptr && GetObjectW(font, sizeof(stock), &stock) == int(sizeof(stock)))
        add(stock.lfFaceName);
    return faces;
}

Window OwnerOf(Window window)
{
    return GetWindow(window, GW_OWNER);
}

int Metric(SystemMetric metric)
{
    switch (metric) {
    case SystemMetric::IconWidth:
        return GetSystemMetrics(SM_CXICON);
    case SystemMetric::IconHeight:
        return GetSystemMetrics(SM_CYICON);
    case SystemMetric::SmallIconWidth:
        return GetSystemMetrics(SM_CXSMICON);
    case SystemMetric::SmallIconHeight:
        return GetSystemMetrics(SM_CYSMICON);
    }
    return 0;
}

Icon LoadSharedIcon(const char* name, int width, int height)
{
    // A null module name means the executable itself. With LR_SHARED, the system owns the icon, so
    // callers must not destroy it.
    return static_cast<HICON>(
        LoadImageA(GetModuleHandleW(nullptr), name, IMAGE_ICON, width, height, LR_SHARED));
}

void SendIcon(Window window, IconKind kind, Icon icon)
{
    // SendMessageA returns only after the window has handled the message. A null icon removes the
    // one of that kind.
    SendMessageA(window, WM_SETICON, kind == IconKind::Big ? ICON_BIG : ICON_SMALL,
                 reinterpret_cast<LPARAM>(icon));
}

namespace {
// Gives SendWindowIcons the four calls it expects, on native handles; a null Window ends its walk
// up the owners.
struct NativeIconCalls {
    Window owner(Window window) const { return OwnerOf(window); }
    int metric(SystemMetric which) const { return Metric(which); }
    Icon load(const char* name, int width, int height) const
    {
        return LoadSharedIcon(name, width, height);
    }
    void send(Window window, IconKind kind, Icon icon) const { SendIcon(window, kind, icon); }
};
} // namespace

void SetWindowIcons(Window window, const char* iconName, bool setTopLevel)
{
    NativeIconCalls calls;
    SendWindowIcons(calls, window, iconName, setTopLevel);
}

} // namespace quorlane::win32
