/*
 * Checks a data file against a journalled save and puts the save's old bytes back. Both operations
 * walk the ranges through forEachWindow, which reads neighbouring ranges in one go and hands along
 * a pointer into the packed old bytes. A caller taking back a save runs FirstForeignRange before
 * WriteOldBytes, so that a mismatch is found while nothing is written yet, and flushes the data
 * file itself afterwards.
 */
#include "archive/JournalRestore.h"

#include <cstring>
#include <vector>

#include "archive/Fingerprint.h"

namespace quorlane {

namespace {

// Ranges this close are read and written together...
constexpr std::uint64_t WindowGap = 64;
// ...as long as the window stays this small.
constexpr std::uint64_t WindowLimit = std::uint64_t{4} << 20;

// Calls visit(window offset, window bytes, first range, end range, old bytes of the first)
// for each window of neighbouring ranges, read from the data file.
template <typename Visit>
void forEachWindow(CheckedFile& data, const LoadedSave& save, Visit&& visit)
{
    std::vector<std::uint8_t> window;
    const std::vector<JournalRange>& ranges = save.ranges;
    const std::uint8_t* old = save.oldBytes();
    std::size_t first = 0;
    while (first < ranges.size()) {
        const std::uint64_t start = ranges[first].offset;
        std::uint64_t end = start + ranges[first].length;
        // The subtraction below relies on ranges in increasing order without overlap; otherwise it
        // would wrap. Ranges 100..119 and 180..189 lie 60 bytes apart and share a 90-byte window;
        // a gap of 65 starts a new one.
        std::size_t last = first + 1;
        while (last < ranges.size() && ranges[last].offset - end <= WindowGap
               && ranges[last].offset + ranges[last].length - start <= WindowLimit) {
            end = ranges[last].offset + ranges[last].length;
            ++last;
        }
        window.resize(std::size_t(end - start));
        data.readExact(start, window);
        // Old bytes lie back to back without offsets of their own, so the visitor must return the
        // position just past its last range, or every later window would be paired with the wrong
        // bytes.
        const std::uint8_t* next = visit(start, window, first, last, old);
        old = next;
        first = last;
    }
}

} // namespace

std::optional<std::uint64_t> FirstForeignRange(CheckedFile& data, const LoadedSave& save, bool beforeAllowed)
{
    std::optional<std::uint64_t> foreign;
    forEachWindow(data, save, [&](std::uint64_t start, std::vector<std::uint8_t>& window, std::size_t first, std::size_t last,
                                  const std::uint8_t* old) {
        for (std::size_t r = first; r < last; ++r) {
            const JournalRange& range = save.ranges[r];
            const std::uint8_t* now = window.data() + (range.offset - start);
            // Old bytes are at hand and compared directly; of the new ones the journal holds only
            // a fingerprint.
            const bool before = beforeAllowed && std::memcmp(now, old, range.length) == 0;
            if (!foreign && !before && Fingerprint64({now, range.length}) != range.newFingerprint)
                foreign = range.offset;
            // Advances even once a foreign range is found, as the walk goes on to the end.
            old += range.length;
        }
        return old;
    });
    return foreign;
}

void WriteOldBytes(CheckedFile& data, const LoadedSave& save)
{
    forEachWindow(data, save, [&](std::uint64_t start, std::vector<std::uint8_t>& window, std::size_t first, std::size_t last,
                                  const std::uint8_t* old) {
        for (std::size_t r = first; r < last; ++r) {
            const JournalRange& range = save.ranges[r];
            std::memcpy(window.data() + (range.offset - start), old, range.length);
            old += range.length;
        }
        data.writeAll(start, window);
        return old;
    });
}

} // namespace quorlane
