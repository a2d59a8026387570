#include "archive/ArchiveState.h"

namespace quorlane {

void ArchiveState::SizeIndexEntries()
{
    IndexEntries.assign(IndexRecordCount, IndexEntry{});
}

} // namespace quorlane
