#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "session/EditSession.h"
#include "toolkit/ChangeList.h"
#include "toolkit/TextOutput.h"

namespace quorlane::cli {

// --edition: empty for "the one in the folder", else jp or tc. Throws ArchiveError.
std::optional<Edition> EditionOption(const std::string& text);

// A whole number given for an option, within low..high. Throws ArchiveError.
int NumberOption(const std::string& option, const std::string& text, int low, int high);

// Runs `write` on standard output, or on the file `path` when one is given. A path that
// is one of the archives' files (`archives`) is refused before anything is written.
void WriteOutput(const std::string& path, const std::vector<std::string>& archives,
                 const std::function<void(TextOutput&)>& write);

// Prints the changes (when `list`), checks them against the session's archive, and
// unless `dryRun` applies them through the session as one command and writes the
// archive by its saves, as the windows do: the shared end of apply, set and import.
// Conflicts are listed and stop it (ExitFindings) unless `force`.
int ApplyAndSave(EditSession& session, const ChangeList& set, bool dryRun, bool force, bool list);

} // namespace quorlane::cli
