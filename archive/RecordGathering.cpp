#include "archive/RecordGathering.h"

#include "archive/LocatorPass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>


namespace quorlane {

// A stable radix sort over the offsets: its cost grows with the officers alone, where a
// comparison sort made the sort the slowest step of opening a large table.
std::vector<std::int32_t> ByOffset(const LocatorArray& locators)
{
    constexpr int DigitBits = 11;
    constexpr std::uint32_t DigitMask = (1u << DigitBits) - 1;
    const std::size_t count = locators.size();
    std::vector<std::int32_t> order(count);
    for (std::size_t k = 0; k < count; ++k)
        order[k] = static_cast<std::int32_t>(k);
    if (count < 2)
        return order;
    std::vector<std::int32_t> sorted(count);
    std::vector<std::size_t> next(std::size_t{DigitMask} + 1);
    for (int shift = 0; shift < 32; shift += DigitBits) {
        const auto digit = [&](std::int32_t k) {
            return (static_cast<std::uint32_t>(locators[std::size_t(k)].Offset) >> shift) & DigitMask;
        };
        std::fill(next.begin(), next.end(), 0);
        for (const std::int32_t k : order)
            ++next[digit(k)];
        // A digit that all offsets share leaves the order as it is.
        if (next[digit(order.front())] == count)
            continue;
        std::size_t position = 0;
        for (std::size_t& slot : next)
            position += std::exchange(slot, position);
        for (const std::int32_t k : order)
            sorted[next[digit(k)]++] = k;
        order.swap(sorted);
    }
    return order;
}

namespace {

// Runs of touching records, the fallback for stretches that would be too large.
RecordStretches touchingRuns(const LocatorArray& locators)
{
    RecordStretches layout;
    std::vector<RecordStretches::Stretch>& stretches = layout.stretches;
    for (const std::int32_t k : ByOffset(locators)) {
        const std::int64_t start = locators[std::size_t(k)].Offset;
        const std::int64_t recordEnd = start + OfficerSkillsSize;
        if (!stretches.empty() && start <= stretches.back().end)
            stretches.back().end = std::max(stretches.back().end, recordEnd);
        else
            stretches.push_back({start, recordEnd});
    }
    layout.stretchOf.resize(locators.size());
    for (std::size_t k = 0; k < locators.size(); ++k) {
        const auto after = std::upper_bound(stretches.begin(), stretches.end(), std::int64_t{locators[k].Offset},
                                            [](std::int64_t value, const RecordStretches::Stretch& s) { return value < s.start; });
        layout.stretchOf[k] = std::uint32_t(after - stretches.begin()) - 1;
    }
    return layout;
}

} // namespace

// Found through the pages the records touch, in one pass over the officers and one over
// the pages: nothing is sorted.
RecordStretches StretchesOf(const LocatorArray& locators, const RecordSpan& span)
{
    RecordStretches layout;
    if (locators.empty())
        return layout;
    const std::int64_t first = span.start;
    const std::int64_t last = span.end;
    const std::size_t pages = std::size_t((last - first + StretchPage - 1) / StretchPage);
    std::vector<std::uint32_t> runOf(pages, 0);  // 0: no record; else 1 + the run
    for (const OfficerLocator& locator : locators) {
        const std::int64_t at = locator.Offset - first;
        runOf[std::size_t(at / StretchPage)] = 1;
        runOf[std::size_t((at + OfficerSkillsSize - 1) / StretchPage)] = 1;
    }
    std::uint32_t runs = 0;
    for (std::size_t p = 0; p < pages; ++p) {
        if (runOf[p] != 0)
            runOf[p] = (p > 0 && runOf[p - 1] != 0) ? runs : ++runs;
    }
    if (runs == 1 && last - first <= StretchLimit) {
        layout.stretches = {{first, last}};
        return layout;
    }
    layout.stretches.assign(runs, RecordStretches::Stretch{std::numeric_limits<std::int64_t>::max(), 0});
    layout.stretchOf.resize(locators.size());
    for (std::size_t k = 0; k < locators.size(); ++k) {
        const std::int64_t offset = locators[k].Offset;
        const std::uint32_t run = runOf[std::size_t((offset - first) / StretchPage)] - 1;
        layout.stretchOf[k] = run;
        RecordStretches::Stretch& stretch = layout.stretches[run];
        stretch.start = std::min(stretch.start, offset);
        stretch.end = std::max(stretch.end, offset + OfficerSkillsSize);
    }
    for (const RecordStretches::Stretch& stretch : layout.stretches)
        if (stretch.end - stretch.start > StretchLimit)
            return touchingRuns(locators);
    return layout;
}

namespace {

// The quick test of one stretch looks at the start of every SampleStep-th record only:
// in a table without gaps every page holds many records' starts (78 at 52 bytes a
// record), so that a page of it left without a sampled start is next to impossible,
// however the records are ordered. What it finds is certain: when the sampled starts
// leave no page without a record, neither do all of them. When they do leave one,
// GatherRecords looks at every record.
constexpr std::size_t SampleStep = 4;

// The one pass over the officers (LocatorPass.h): the lowest and highest offset, each
// record's place relative to officer 0's, and the locators moved by `bias` (Rebase).
// Then the quick test is made.
template <bool Rebase>
RecordPlaces placeRecords(std::conditional_t<Rebase, LocatorArray&, const LocatorArray&> locators, std::uint32_t bias)
{
    RecordPlaces placed;
    const std::size_t count = locators.size();
    if (count == 0)
        return placed;
    AppendUnwritten(placed.places, count);
    std::uint32_t* const places = placed.places.data();
    const auto origin = std::uint32_t(locators[0].Offset);
    OffsetBounds bounds;
    if constexpr (Rebase)
        bounds = RebaseLocators(locators.data(), places, count, bias, origin);
    else
        bounds = PlaceLocators(locators.data(), places, count, origin);
    placed.lowest = bounds.lowest;
    placed.highest = bounds.highest;

    // The places are made relative to the lowest record by the base added to them.
    placed.base = origin - std::uint32_t(bounds.lowest);

    const std::uint64_t spanBytes = std::uint64_t(std::int64_t{bounds.highest} - bounds.lowest) + OfficerSkillsSize;
    if (spanBytes > std::uint64_t(StretchLimit) || spanBytes / StretchPage > count / SampleStep)
        return placed;  // too large, or sparser than the sample can show
    const std::size_t pages = std::size_t((spanBytes + StretchPage - 1) / StretchPage);
    std::vector<std::uint8_t> started(pages, 0);
    for (std::size_t k = 0; k < count; k += SampleStep)
        started[std::uint32_t(places[k] + placed.base) / StretchPage] = 1;
    started[pages - 1] = 1;  // the last record's end lies in it
    placed.oneRun = std::find(started.begin(), started.end(), std::uint8_t{0}) == started.end();
    return placed;
}

} // namespace

RecordPlaces RebaseAndPlaceRecords(LocatorArray& locators, std::uint32_t bias)
{
    return placeRecords<true>(locators, bias);
}

SkillArray GatherRecords(CheckedFile& data, const LocatorArray& locators, const RecordSpan& span)
{
    return GatherRecords(data, locators, span, placeRecords<false>(locators, 0));
}

SkillArray GatherRecords(CheckedFile& data, const LocatorArray& locators, const RecordSpan& span, RecordPlaces placed)
{
    const std::size_t count = locators.size();
    RecordPlaceArray places(std::move(placed.places));
    const std::int64_t first = count == 0 ? 0 : span.start;
    const std::size_t spanBytes = count == 0 ? 0 : std::size_t(span.end - span.start);
    std::vector<SkillStretch> stretches;
    std::size_t total = 0;
    std::uint32_t base = 0;
    if (count == 0) {
    } else if (placed.oneRun) {
        stretches.push_back({first, 0, spanBytes});
        total = spanBytes;
        base = placed.base;
    } else {
        const RecordStretches layout = StretchesOf(locators, span);
        // Each stretch starts on a page of the buffer, so that the buffer's pages are the
        // stretches' own.
        stretches.resize(layout.stretches.size());
        for (std::size_t s = 0; s < stretches.size(); ++s) {
            total = (total + SkillPage - 1) / SkillPage * SkillPage;
            const std::size_t length = std::size_t(layout.stretches[s].end - layout.stretches[s].start);
            stretches[s] = {layout.stretches[s].start, total, length};
            total += length;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const SkillStretch& stretch = stretches[layout.stretchOf.empty() ? 0 : layout.stretchOf[k]];
            places[k] = std::uint32_t(stretch.at + std::size_t(locators[k].Offset - stretch.fileOffset));
        }
    }
    LargeBytes bytes = AllocateLargeBytes(std::max<std::size_t>(total, 1), LargeTableThreshold);
    for (const SkillStretch& stretch : stretches)
        data.readExact(std::uint64_t(stretch.fileOffset), std::span(bytes.get() + stretch.at, stretch.length));
    return SkillArray::fromStretches(std::move(bytes), total, std::move(stretches), std::move(places), base);
}

} // namespace quorlane
