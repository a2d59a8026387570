#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "archive/SaveJournal.h"
#include "session/EditSession.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeList.h"
#include "toolkit/TextOutput.h"

namespace quorlane::cli {

// --edition: empty for "the one in the folder", else jp or tc. Throws ArchiveError.
std::optional<Edition> EditionOption(const std::string& text);

// A whole number given for an option, within low..high. Throws ArchiveError.
int NumberOption(const std::string& option, const std::string& text, int low, int high);

// The archive in `folder` (LocateArchive, with --edition's text), read only when it is
// whole: a journal holding an unfinished save, or one that does not match its data file,
// is refused with an ArchiveError that names the save and the way back (recover).
ArchiveLocation LocateWholeArchive(const std::string& folder, const std::string& edition);

// The command that takes an unfinished save back: "quorlane-skills recover DIR" (with
// --edition when one was given).
std::string RecoverCommandLine(const std::string& folder, const std::string& edition);
// "发现 DATA 的一次保存（TIME，TABLES）没有完成，存档可能只写入了一部分。"
std::string UnfinishedSaveText(const std::string& dataPath, const JournaledSaveInfo& save);

// Runs `write` on standard output, or on the file `path` when one is given. A path that
// is one of the files of an archive in any of `archiveFolders` (CheckOutputPath) is
// refused before anything is written.
void WriteOutput(const std::string& path, const std::vector<std::string>& archiveFolders,
                 const std::function<void(TextOutput&)>& write);

// Prints the changes (when `list`), checks them against the session's archive, and
// unless `dryRun` applies them through the session as one command and writes the
// archive by its saves, as the windows do: the shared end of apply, set and import.
// Conflicts are listed and stop it (ExitFindings) unless `force`.
int ApplyAndSave(EditSession& session, const ChangeList& set, bool dryRun, bool force, bool list);

} // namespace quorlane::cli
