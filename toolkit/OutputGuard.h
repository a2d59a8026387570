#pragma once

#include <string>

namespace quorlane {

// The one check before any file the user names is written (dump -o, diff -o, the
// windows' exports): refuses, with an ArchiveError naming the archive's file, an output
// that is one of the six files of an archive in `archiveFolder` (LINKDATA.BIN,
// LINKDATA.IDX, LINKDATA_T.BIN, LINKDATA_T.IDX and both data files' journals). An output
// that exists is compared by file identity once links are followed (so a symbolic or a
// hard link to an archive's file is refused); one that does not exist yet, by the folder
// it would be made in and its name (a journal before the first save). Writes nothing.
void CheckOutputPath(const std::string& outputPath, const std::string& archiveFolder);

// The folder of a file's UTF-8 path (a loaded archive's DataPath): everything before its
// last separator, "." when there is none.
std::string FolderOfFile(const std::string& filePath);

} // namespace quorlane
