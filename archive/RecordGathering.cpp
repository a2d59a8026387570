#include "archive/RecordGathering.h"

#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "archive/Prefetch.h"

namespace quorlane {

using namespace gathering;

namespace {

OfficerSkills recordAt(const std::uint8_t* bytes)
{
    OfficerSkills record;
    std::memcpy(record.Slots.data(), bytes, OfficerSkillsSize);
    return record;
}

} // namespace

// A stable radix sort over the offsets: its cost grows with the officers alone, where a
// comparison sort made the sort the slowest step of opening a large table.
std::vector<std::int32_t> ByOffset(const std::vector<OfficerLocator>& locators)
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

SkillArray GatherRecords(CheckedFile& data, const std::vector<OfficerLocator>& locators, const RecordSpan& span)
{
    const std::size_t count = locators.size();
    // Every record is written exactly once below, whichever way they are read.
    SkillArray records;
    AppendUnwritten(records, count);
    const bool dense = span.bytes() <= DenseSpanFactor * std::int64_t(count) * OfficerSkillsSize + ReadThroughGap;
    if (dense && span.bytes() <= GatherSpanLimit) {
        // The span is read whole, and the records are copied out of it in officer
        // order: nothing is sorted.
        const std::size_t spanBytes = std::size_t(span.bytes());
        const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(spanBytes);
        data.readExact(std::uint64_t(span.start), std::span(piece.get(), spanBytes));
        const auto at = [&](std::size_t k) { return piece.get() + (locators[k].Offset - span.start); };
        OfficerSkills* const out = records.data();
        for (std::size_t k = 0; k < count; ++k) {
            if (k + PrefetchAhead < count) {
                prefetchForRead(at(k + PrefetchAhead));
                prefetchForRead(at(k + PrefetchAhead) + OfficerSkillsSize - 1);
            }
            std::memcpy(out[k].Slots.data(), at(k), OfficerSkillsSize);
        }
        return records;
    }

    std::vector<std::uint8_t> piece;
    if (dense) {
        // A larger span is cut into windows, the officers are sorted by the window their
        // record starts in (one counting pass, whatever their order), and each window is
        // read through one buffer and its records copied into place. Nothing needs
        // memory in proportion to the span, and there is no comparison sort.
        const std::size_t windows = std::size_t((span.bytes() + DenseWindow - 1) / DenseWindow);
        const auto windowOf = [&](std::size_t k) { return std::size_t((locators[k].Offset - span.start) / DenseWindow); };
        std::vector<std::size_t> firstOf(windows + 1, 0);
        for (std::size_t k = 0; k < count; ++k)
            ++firstOf[windowOf(k) + 1];
        for (std::size_t w = 0; w < windows; ++w)
            firstOf[w + 1] += firstOf[w];
        std::vector<std::size_t> next(firstOf.begin(), firstOf.end() - 1);
        const auto inWindows = std::make_unique_for_overwrite<std::int32_t[]>(count);
        for (std::size_t k = 0; k < count; ++k)
            inWindows[next[windowOf(k)]++] = std::int32_t(k);

        for (std::size_t w = 0; w < windows; ++w) {
            if (firstOf[w] == firstOf[w + 1])
                continue;
            // The last record of a window may reach into the next one.
            const std::int64_t from = span.start + std::int64_t(w) * DenseWindow;
            const std::int64_t to = std::min(span.end, from + DenseWindow + OfficerSkillsSize - 1);
            piece.resize(std::size_t(to - from));
            data.readExact(std::uint64_t(from), piece);
            for (std::size_t m = firstOf[w]; m < firstOf[w + 1]; ++m) {
                if (m + PrefetchAhead < count) {
                    std::uint8_t* const ahead = records[std::size_t(inWindows[m + PrefetchAhead])].Slots.data();
                    prefetchForWrite(ahead);
                    prefetchForWrite(ahead + OfficerSkillsSize - 1);
                }
                const std::int32_t k = inWindows[m];
                records[k] = recordAt(piece.data() + (locators[k].Offset - from));
            }
        }
        return records;
    }

    // Scattered records: read in offset order, neighbours together.
    const std::vector<std::int32_t> order = ByOffset(locators);
    std::size_t first = 0;
    while (first < order.size()) {
        const std::int64_t pieceStart = locators[order[first]].Offset;
        std::int64_t pieceEnd = pieceStart + OfficerSkillsSize;
        std::size_t last = first + 1;
        for (; last < order.size(); ++last) {
            const std::int64_t offset = locators[order[last]].Offset;
            const std::int64_t end = std::max(pieceEnd, offset + OfficerSkillsSize);
            if (offset > pieceEnd + ReadThroughGap || end - pieceStart > MaxReadSpan)
                break;
            pieceEnd = end;
        }
        piece.resize(std::size_t(pieceEnd - pieceStart));
        data.readExact(std::uint64_t(pieceStart), piece);
        for (std::size_t m = first; m < last; ++m) {
            const std::int32_t k = order[m];
            records[k] = recordAt(piece.data() + (locators[k].Offset - pieceStart));
        }
        first = last;
    }
    return records;
}

} // namespace quorlane
