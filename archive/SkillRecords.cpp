#include "archive/SkillRecords.h"

#include "archive/LittleEndian.h"

namespace quorlane {

OfficerLocator OfficerLocator::decode(const std::uint8_t* p)
{
    OfficerLocator locator;
    locator.Offset = ReadInt32LE(p);
    locator.Reserved = ReadUInt32LE(p + 4);
    return locator;
}

} // namespace quorlane
