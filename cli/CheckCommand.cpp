/*
 * Writes a check report on a whole archive to standard output and turns its number of findings
 * into the exit code.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/BoardCheck.h"

namespace quorlane::cli {

int RunCheck(const CheckOptions& options)
{
    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    const ArchiveState state = LoadArchive(location, true);
    const OfficerInterval range = options.officers.empty() ? AllOfficers(state.OfficerCount)
                                                        : ParseOfficerRange(options.officers, state.OfficerCount);
    std::size_t findings = 0;
    // The empty path selects standard output; the lambda runs before WriteOutput returns, so
    // `findings` is set by then.
    WriteOutput({}, {}, [&](TextOutput& out) { findings = WriteCheckReport(out, state, location.edition, range, options.json); });
    return findings == 0 ? ExitDone : ExitFindings;
}

} // namespace quorlane::cli
