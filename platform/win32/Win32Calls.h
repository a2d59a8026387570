#pragma once

// The Win32 calls behind the platform layer, on native window handles and UTF-8 text.
// Nothing here knows Qt: the cross build compiles these and tests them under Wine, and
// the files beside this one only turn Qt's widgets and strings into these arguments.
// <windows.h> stays out of this header, since its macros (LoadIcon, MessageBox, small)
// would rename the platform layer's own functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WindowIcons.h"

struct HWND__;
struct HICON__;

namespace quorlane::win32 {

using Window = HWND__*;  // HWND
using Icon = HICON__*;   // HICON

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

enum class BoxIcon { Information, Error };   // MB_ICONINFORMATION, MB_ICONERROR
enum class BoxButtons { Ok, YesNo };         // MB_OK; MB_YESNO with Yes the default
enum class BoxAnswer { Ok, Yes, No };

// A modal MessageBoxW owned by `owner` (nullptr: none). A Yes/No box answers Yes only
// when Yes was pressed.
BoxAnswer ShowMessageBox(Window owner, const std::string& utf8Text,
                         const std::string& utf8Title, BoxIcon icon, BoxButtons buttons);

// The folder part of a module path: everything before the last backslash, keeping it
// where the folder is a drive's root ("C:\Q.exe" gives "C:\").
std::wstring FolderOfModulePath(std::wstring_view modulePath);
// The running executable's folder (GetModuleFileNameW), in UTF-8.
std::string ExecutableFolder();

// Whether the path names a plain file (GetFileAttributesW): not a folder, not hidden
// and not a system file.
bool PlainFileExists(const std::string& utf8Path);

// InitCommonControlsEx with the extended combo box classes (ICC_USEREX_CLASSES), looked
// up in comctl32 at run time. Returns false when the library, the function or the call
// fails; the caller goes on either way.
bool InitCommonControlsUserEx();

// The faces of the system's dialog fonts: the message font of the non-client metrics
// (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS)), then the stock DEFAULT_GUI_FONT's,
// each once, in UTF-8; a face that can't be had is left out.
std::vector<std::string> DialogFontFamilies();

// GetWindow(GW_OWNER); nullptr when the window has no owner.
Window OwnerOf(Window window);
// GetSystemMetrics of SM_CXICON, SM_CYICON, SM_CXSMICON or SM_CYSMICON.
int Metric(SystemMetric metric);
// LoadImageA from the executable's own module: the icon group `name` ("#1" for group 1)
// at the given size, shared (LR_SHARED, never destroyed); nullptr when it can't be had.
Icon LoadSharedIcon(const char* name, int width, int height);
// SendMessageA(WM_SETICON) with ICON_BIG or ICON_SMALL.
void SendIcon(Window window, IconKind kind, Icon icon);

// SetWindowIcons on native windows, with the calls above.
void SetWindowIcons(Window window, const char* iconName, bool setTopLevel);

} // namespace quorlane::win32
