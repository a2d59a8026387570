/*
 * Prints the skill table of one archive, as JSON or CSV, to standard output or a file. The options
 * that need no archive are checked first, then the archive is located and loaded, and the officer
 * range is read last because its limits come from the loaded officer count.
 */
#include "archive/ArchiveError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/TableDump.h"

namespace quorlane::cli {

int RunDump(const DumpOptions& options)
{
    if (options.format != "json" && options.format != "csv")
        throw ArchiveError("--format 应为 json 或 csv，而不是 “" + options.format + "”。");
    if (options.boards && options.format == "csv")
        throw ArchiveError("CSV 是武将列表，不含技能盘；--boards 只能与 --format json 一起使用。");
    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    // Boards are read only when asked for, and the CSV branch below can count on their not being
    // wanted.
    const ArchiveState state = LoadArchive(location, options.boards);
    const OfficerInterval range = options.officers.empty() ? AllOfficers(state.OfficerCount)
                                                        : ParseOfficerRange(options.officers, state.OfficerCount);
    WriteOutput(options.output, {options.folder}, [&](TextOutput& out) {
        if (options.format == "csv")
            WriteDumpCsv(out, state, range);
        else
            WriteDumpJson(out, state, location.edition, range, options.boards);
    });
    return ExitDone;
}

} // namespace quorlane::cli
