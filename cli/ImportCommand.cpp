/*
 * Writes an edited export back into the archive. The file is read first, because whether it has
 * boards decides what the session opens; the differences from the session's state then become a
 * change set, which ApplyAndSave handles as it does for set.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/TableValues.h"

namespace quorlane::cli {

int RunImport(const ImportOptions& options)
{
    const TableValues values = ReadTableFile(options.edits);
    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    EditSession session;
    OpenInSession(session, location, values.hasBoards);
    const ChangeList set = ChangesToValues(session.state(), values, location.edition);
    return ApplyAndSave(session, set, options.dryRun, false, options.dryRun);
}

} // namespace quorlane::cli
