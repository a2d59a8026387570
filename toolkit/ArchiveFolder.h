#pragma once

#include <optional>
#include <string>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"

namespace quorlane {

// The archive of one edition in a folder.
struct ArchiveLocation {
    Edition edition = Edition::Japanese;
    std::string dataPath;   // UTF-8
    std::string indexPath;  // UTF-8
};

// The archive in `folder`: of the edition asked for, or else of the one edition whose
// data file is there. Throws ArchiveError when there is none, when both are there and
// none was asked for, or when a file of the edition is missing.
ArchiveLocation LocateArchive(const std::string& folder, std::optional<Edition> asked);

// Opens the archive as the main window's open command does (OpenArchive), and with
// `boards` also locates and loads the board table. Errors are the core's.
ArchiveState LoadArchive(const ArchiveLocation& location, bool boards);

// Whether a file exists at a UTF-8 path.
bool FileExists(const std::string& utf8Path);

} // namespace quorlane
