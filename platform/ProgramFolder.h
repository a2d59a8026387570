#pragma once

#include <string>

namespace quorlane {

// The folder of the running executable (UTF-8), without a trailing separator except
// at the root of a drive or of the file system.
std::string ProgramFolder();

// Tests point the program at a folder of their own; an empty text restores the real one.
void SetProgramFolderOverride(const std::string& utf8Folder);

} // namespace quorlane
