/*
 * Takes a change set from its JSON file to a saved archive: the archive must be whole, is opened
 * in an edit session, and ApplyAndSave does the checking and writing.
 */
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/TableValues.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane::cli {

int RunApply(const ApplyOptions& options)
{
    const ChangeList set = ReadChangeSetJson(ReadTextFile(options.changes), options.changes);
    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    EditSession session;
    OpenInSession(session, location, set.touchesBoards());
    if (set.edition != location.edition)
        PrintLine("更改集是在" + toolkit_messages::EditionName(set.edition) + "的存档上做的，现在应用到"
                  + toolkit_messages::EditionName(location.edition) + "的存档：武将编号相同、旧值相同的更改照常应用。");
    // The dry-run flag is passed a second time as `list`, so a dry run prints each change and a
    // real one does not.
    return ApplyAndSave(session, set, options.dryRun, options.force, options.dryRun);
}

} // namespace quorlane::cli
