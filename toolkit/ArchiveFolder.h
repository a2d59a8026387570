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

// Writes the edited state: the skill table when `skills`, then the board table when
// `boards`, each by the core's own save. When the board table cannot be written after
// the skill table was, the skill records as they were (`originalSkills`, as loaded) are
// written back, so that the archive holds all of the changes or none; the error says
// which. Throws ArchiveError.
void SaveEdits(const SkillArray& originalSkills, const ArchiveState& edited, bool skills, bool boards);

// Whether a file exists at a UTF-8 path.
bool FileExists(const std::string& utf8Path);

} // namespace quorlane
