/*
 * Fills the index with zeroed entries, discarding whatever it held.
 */
#include "archive/ArchiveState.h"

namespace quorlane {

void ArchiveState::sizeIndexEntries()
{
    IndexEntries.assign(IndexRecordCount, IndexEntry{});
}

} // namespace quorlane
