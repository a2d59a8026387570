#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "toolkit/ChangeSet.h"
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

// One line for a change: "武将 3（张辽）技能 5：12-耐炎 → 40-破坏".
std::string DescribeChange(const Change& change);
// One line for a conflict, the change and what the archive holds now.
std::string DescribeConflict(const Conflict& conflict);

// Prints the changes (when `list`), checks and applies them to `state`, and writes the
// archive unless `dryRun`: the shared end of apply, set and import. Conflicts are listed
// and stop it (ExitFindings) unless `force`.
int ApplyAndSave(ArchiveState& state, const ChangeSet& set, bool dryRun, bool force, bool list);

} // namespace quorlane::cli
