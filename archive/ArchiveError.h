#pragma once

#include <stdexcept>
#include <string>

namespace quorlane {

// The one error the user is shown. what() is a UTF-8 Simplified Chinese sentence that
// names the file and what is wrong with it, ready to be put into a message box as it is.
class ArchiveError : public std::runtime_error {
public:
    explicit ArchiveError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace quorlane
