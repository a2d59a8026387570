#pragma once

#include <string>

namespace quorlane::cli {

// The exit statuses of quorlane-skills.
enum ExitStatus : int {
    ExitDone = 0,      // done; check: nothing suspect
    ExitFindings = 1,  // check: suspect boards reported; apply: conflicts, nothing written
    ExitFailed = 2,    // an error: arguments, an archive or a file refused, a failed write; the archive as it was
    ExitPartlyWritten = 3,  // a failed write that could not be taken back at once: the journal puts it back
};

struct DumpOptions {
    std::string folder, edition, format = "json", officers, output;
    bool boards = false;
};
struct DiffOptions {
    std::string first, second, from, edition, output;
};
struct ApplyOptions {
    std::string folder, changes, edition;
    bool dryRun = false, force = false;
};
struct SetOptions {
    std::string folder, edition, officers, slot, skill, node, links, cell;
    std::string replace, slots;  // --replace A:B [--slots a-b]
    bool dryRun = false;
};
struct ImportOptions {
    std::string folder, edits, edition;
    bool dryRun = false;
};
struct CheckOptions {
    std::string folder, edition, officers;
    bool json = false;
};
struct RecoverOptions {
    std::string folder, edition;
};
struct HistoryOptions {
    std::string folder, edition;
    bool json = false;
};
struct UndoSaveOptions {
    std::string folder, edition;
};

// Each runs one command and returns its exit status; errors throw ArchiveError.
int RunDump(const DumpOptions& options);
int RunDiff(const DiffOptions& options);
int RunApply(const ApplyOptions& options);
int RunSet(const SetOptions& options);
// set --replace (ReplaceSkill.cpp): RunSet hands it every set that has --replace or --slots.
int RunReplace(const SetOptions& options);
int RunImport(const ImportOptions& options);
int RunCheck(const CheckOptions& options);
int RunRecover(const RecoverOptions& options);
int RunHistory(const HistoryOptions& options);
int RunUndoSave(const UndoSaveOptions& options);

} // namespace quorlane::cli
