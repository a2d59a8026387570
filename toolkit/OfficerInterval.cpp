/*
 * Reads a range of officers from text and holds it to the size of the table, with parseIndex
 * reading each end that ReadRangeText splits off.
 */
#include "toolkit/OfficerInterval.h"

#include <charconv>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace {

bool parseIndex(std::string_view text, std::int32_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" fails on `end`. The sign
    // test refuses "3--5", whose second end reads as -5.
    return error == std::errc{} && end == text.data() + text.size() && value >= 0;
}

} // namespace

OfficerInterval ParseOfficerRange(std::string_view text, std::int32_t count)
{
    OfficerInterval range;
    if (!ReadRangeText(text, parseIndex, range.first, range.last))
        throw ArchiveError(toolkit_messages::BadOfficerRange(text));
    // Testing `last` is enough, as `first` is neither negative nor above it.
    if (range.last >= count)
        throw ArchiveError(toolkit_messages::OfficerRangeOutside(text, count));
    return range;
}

} // namespace quorlane
