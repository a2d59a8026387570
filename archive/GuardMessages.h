#pragma once

#include <string>
#include <system_error>

namespace quorlane::messages {

// The texts of the guards around the archive's writers, and of errors from outside the
// core. Each names the file it is about.

// Another program kept the archive's lock for `seconds` seconds.
std::string ArchiveBusy(const std::string& dataPath, long long seconds);
std::string LockFailed(const std::string& dataPath, const std::error_code& code);
// The table on the disk is no longer the one loaded or last saved: `table` is its name.
std::string TableChangedOnDisk(const char* table, const std::string& dataPath);

// Errors that are not the core's own, told in Chinese.
std::string OutOfMemoryGeneric();
std::string UnexpectedError();

} // namespace quorlane::messages
