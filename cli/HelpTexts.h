#pragma once

#include <string>

namespace quorlane::cli {

// The --help text of the program ("") or of one of its commands, Simplified Chinese.
std::string HelpText(const std::string& command);

} // namespace quorlane::cli
