/*
 * Writes the change set that leads from one state of the skill tables to another. The starting
 * side is either an archive folder or, with --from, an exported table file; the other side is an
 * archive folder. Both paths fill the same list of changes and the list of folders read, and one
 * call at the end writes the JSON.
 */
#include "archive/ArchiveError.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TableValues.h"

namespace quorlane::cli {

int RunDiff(const DiffOptions& options)
{
    EditionOption(options.edition);  // a wrong --edition is told before anything else
    ChangeList set;
    std::vector<std::string> archives;
    if (!options.from.empty()) {
        // With --from the single folder arrives as the first positional argument, so a second one
        // is refused.
        if (options.first.empty() || !options.second.empty())
            throw ArchiveError("用 --from 时只给一个存档目录：diff --from 导出文件 目录。");
        const TableValues base = ReadTableFile(options.from);
        const ArchiveLocation location = LocateWholeArchive(options.first, options.edition);
        // Boards are loaded only when the exported file has them, since there is nothing to
        // compare them with otherwise.
        const ArchiveState state = LoadArchive(location, base.hasBoards);
        archives = {options.first};
        // The edition named in the file wins; the archive's own is used when the file names none.
        set = ChangesFromValues(base, state, base.edition.value_or(location.edition));
    } else {
        if (options.first.empty() || options.second.empty())
            throw ArchiveError("请给出两个存档目录：diff 原版目录 修改后目录（或 diff --from 导出文件 目录）。");
        const ArchiveLocation from = LocateWholeArchive(options.first, options.edition);
        const ArchiveLocation to = LocateWholeArchive(options.second, options.edition);
        const ArchiveState a = LoadArchive(from, true);
        const ArchiveState b = LoadArchive(to, true);
        archives = {options.first, options.second};
        // Between two archives, the change set takes the edition of the first.
        set = DiffArchives(a, b, from.edition);
    }
    WriteOutput(options.output, archives, [&](TextOutput& out) { WriteChangeSetJson(out, set); });
    return ExitDone;
}

} // namespace quorlane::cli
