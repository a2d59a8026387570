/*
 * Converts in two passes over the same bytes: the first asks for the length, the second fills a
 * string of exactly that size.
 */
#include "archive/WidePath.h"

#include <system_error>

#include "archive/WindowsApi.h"

namespace quorlane {

std::wstring WidePath(const std::string& utf8Path)
{
    // MultiByteToWideChar fails on a zero source length, so an empty path would throw below.
    if (utf8Path.empty())
        return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(),
                                             static_cast<int>(utf8Path.size()), nullptr, 0);
    if (length <= 0)
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "MultiByteToWideChar");
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), static_cast<int>(utf8Path.size()),
                          wide.data(), length);
    return wide;
}

} // namespace quorlane
