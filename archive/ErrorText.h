#pragma once

#include <string>

namespace quorlane {

// The Chinese text of the error being handled, for the place that shows it: called inside
// a catch block, of any error. The core's ArchiveError gives its own message; running out
// of memory and every other error get a Chinese sentence of their own, never the
// standard library's English text.
std::string CurrentErrorText();

} // namespace quorlane
