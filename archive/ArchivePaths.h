#pragma once

#include <string>
#include <string_view>

namespace quorlane {

enum class Edition { Japanese, TraditionalChinese };

struct EditionFiles {
    const char* DataName;   // "LINKDATA.BIN" or "LINKDATA_T.BIN"
    const char* IndexName;  // "LINKDATA.IDX" or "LINKDATA_T.IDX"
};

EditionFiles FilesOf(Edition edition);

// The full path of a file in the program's folder (UTF-8): the folder and the name joined
// by exactly one separator, none added when the folder already ends in one. The
// separator is '\' on Windows (where '/' also counts as one at the end) and '/' elsewhere.
std::string ProgramFilePath(std::string_view folder, std::string_view fileName);

} // namespace quorlane
