#pragma once

// The Windows file attributes that a save resets (read-only, hidden, system), for the
// core's tests on Windows. Paths are UTF-8, as everywhere in the core.

#ifdef _WIN32

#include <string>

#include "archive/WidePath.h"
#include "archive/WindowsApi.h"

namespace quorlane::testing {

inline DWORD FileAttributes(const std::string& path)
{
    return GetFileAttributesW(WidePath(path).c_str());
}

inline bool SetAttributes(const std::string& path, DWORD attributes)
{
    return SetFileAttributesW(WidePath(path).c_str(), attributes) != FALSE;
}

// Whether the system keeps this user from writing a read-only file. Wine maps the
// attribute to the Unix write permissions, which root ignores; Windows always keeps it.
inline bool ReadOnlyIsEnforced(const std::string& readOnlyPath)
{
    const HANDLE handle = CreateFileW(WidePath(readOnlyPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(handle);
    return false;
}

} // namespace quorlane::testing

#endif // _WIN32
