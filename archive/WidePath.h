#pragma once

// Windows only: the core's UTF-8 paths as the wide strings the system's calls take.

#include <string>

namespace quorlane {

// Throws std::system_error for bytes that are not UTF-8.
std::wstring WidePath(const std::string& utf8Path);

} // namespace quorlane
