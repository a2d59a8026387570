/*
 * Turns one 12-byte index record into an IndexEntry; the caller must supply all 12 readable bytes.
 */
#include "archive/IndexEntry.h"

#include "archive/LittleEndian.h"

namespace quorlane {

IndexEntry IndexEntry::decode(const std::uint8_t* p)
{
    IndexEntry entry;
    entry.Size = ReadInt32LE(p);
    entry.StoredSize = ReadInt32LE(p + 4);
    entry.Reserved = ReadUInt32LE(p + 8);
    return entry;
}

} // namespace quorlane
