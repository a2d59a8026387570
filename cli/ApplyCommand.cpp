#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TableValues.h"

namespace quorlane::cli {

int RunApply(const ApplyOptions& options)
{
    const ChangeSet set = ReadChangeSetJson(ReadTextFile(options.changes), options.changes);
    const ArchiveLocation location = LocateArchive(options.folder, EditionOption(options.edition));
    ArchiveState state = LoadArchive(location, set.touchesBoards());
    return ApplyAndSave(state, set, options.dryRun, options.force, options.dryRun);
}

} // namespace quorlane::cli
