#pragma once

#include <string>

namespace quorlane {

// Whether a plain file lies at this exact path (UTF-8), as the forms' directory lookup
// answers it: folders do not count, and neither do hidden or system files.
bool FileIsPresent(const std::string& utf8Path);

} // namespace quorlane
