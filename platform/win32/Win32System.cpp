// On Windows the program's folder, the file lookup and the common controls are the
// Win32 calls of Win32Calls.
#include "platform/SystemCalls.h"
#include "platform/win32/Win32Calls.h"

namespace quorlane::system {

std::string ExecutableFolder()
{
    return win32::ExecutableFolder();
}

bool PlainFileExists(const std::string& utf8Path)
{
    return win32::PlainFileExists(utf8Path);
}

void InitCommonControls()
{
    win32::InitCommonControlsUserEx();
}

std::vector<std::string> DialogFontFamilies()
{
    return win32::DialogFontFamilies();
}

} // namespace quorlane::system
