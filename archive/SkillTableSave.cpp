// The save of the skill records, through the save journal.
#include <algorithm>
#include <cstring>
#include <memory>
#include <limits>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/JournaledSave.h"
#include "archive/Prefetch.h"
#include "archive/RecordGathering.h"
#include "archive/SavePlans.h"
#include "archive/SkillTable.h"
#include "archive/GuardMessages.h"
#include "archive/TableFingerprints.h"

namespace quorlane {

namespace {

// Records with a whole page (4096 bytes, counted from the first record) between them that
// holds no record go out in pieces of their own (a locator far from the others); closer
// ones are written in one piece with the bytes between them, read just before and
// written back as they are. A page: the bytes between records then add less than a page
// or two to what the flush writes out for each gap, where a write of their own costs a
// system call and a page as well.
constexpr std::int64_t Page = 4096;
// No piece is larger than this: records further apart are then cut into runs of
// touching records, each its own piece.
constexpr std::int64_t PieceLimit = std::int64_t{256} << 20;

constexpr std::int32_t PrefetchAhead = 16;

bool hasSkillTable(const ArchiveState& state)
{
    return state.OfficerCount > 0 && state.Locators.size() == std::size_t(state.OfficerCount)
        && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

struct Stretch {
    std::int64_t start;
    std::int64_t end;
};

// Runs of touching records, the fallback for pieces that would be too large.
std::vector<Stretch> touchingRuns(const ArchiveState& state)
{
    std::vector<Stretch> stretches;
    for (const std::int32_t k : ByOffset(state.Locators)) {
        const std::int64_t start = state.Locators[std::size_t(k)].Offset;
        const std::int64_t recordEnd = start + OfficerSkillsSize;
        if (!stretches.empty() && start <= stretches.back().end)
            stretches.back().end = std::max(stretches.back().end, recordEnd);
        else
            stretches.push_back({start, recordEnd});
    }
    return stretches;
}

// The stretches the records are written in, in increasing offset, and each officer's.
// Found through the pages the records touch, in one pass over the officers and one over
// the pages: nothing is sorted.
struct Layout {
    std::vector<Stretch> stretches;
    std::vector<std::uint32_t> stretchOf;  // by officer; empty when there is one stretch
};

Layout layoutOf(const ArchiveState& state)
{
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    std::int64_t last = 0;
    for (const OfficerLocator& locator : state.Locators) {
        first = std::min<std::int64_t>(first, locator.Offset);
        last = std::max<std::int64_t>(last, std::int64_t{locator.Offset} + OfficerSkillsSize);
    }
    const std::size_t pages = std::size_t((last - first + Page - 1) / Page);
    std::vector<std::uint32_t> runOf(pages, 0);  // 0: no record; else 1 + the run
    for (const OfficerLocator& locator : state.Locators) {
        const std::int64_t at = locator.Offset - first;
        runOf[std::size_t(at / Page)] = 1;
        runOf[std::size_t((at + OfficerSkillsSize - 1) / Page)] = 1;
    }
    std::uint32_t runs = 0;
    for (std::size_t p = 0; p < pages; ++p) {
        if (runOf[p] != 0)
            runOf[p] = (p > 0 && runOf[p - 1] != 0) ? runs : ++runs;
    }
    Layout layout;
    if (runs == 1 && last - first <= PieceLimit) {
        layout.stretches = {{first, last}};
        return layout;
    }
    layout.stretches.assign(runs, Stretch{std::numeric_limits<std::int64_t>::max(), 0});
    layout.stretchOf.resize(state.Locators.size());
    for (std::size_t k = 0; k < state.Locators.size(); ++k) {
        const std::int64_t offset = state.Locators[k].Offset;
        const std::uint32_t run = runOf[std::size_t((offset - first) / Page)] - 1;
        layout.stretchOf[k] = run;
        Stretch& stretch = layout.stretches[run];
        stretch.start = std::min(stretch.start, offset);
        stretch.end = std::max(stretch.end, offset + OfficerSkillsSize);
    }
    bool tooLarge = false;
    for (const Stretch& stretch : layout.stretches)
        tooLarge = tooLarge || stretch.end - stretch.start > PieceLimit;
    if (!tooLarge)
        return layout;

    layout.stretches = touchingRuns(state);
    for (std::size_t k = 0; k < state.Locators.size(); ++k) {
        const auto after = std::upper_bound(layout.stretches.begin(), layout.stretches.end(), std::int64_t{state.Locators[k].Offset},
                                            [](std::int64_t value, const Stretch& s) { return value < s.start; });
        layout.stretchOf[k] = std::uint32_t(after - layout.stretches.begin()) - 1;
    }
    return layout;
}

} // namespace

// Each piece is read, the records are laid over its bytes in officer order (of two
// records sharing bytes the higher officer index wins, as writing them one by one would
// leave it) and the piece goes back in one write.
SavePlan SkillRecordsPlan(const ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());

    // Shared by the plan's steps, which may outlive this call.
    struct Reading {
        Layout layout;
        std::vector<std::uint64_t> currentPages;  // what the pieces hold on the disk, page by page
    };
    const auto reading = std::make_shared<Reading>();
    SavePlan plan;
    plan.check = [&](std::uint64_t length) {
        for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
            const std::int32_t offset = state.Locators[k].Offset;
            if (offset < 0 || std::uint64_t(offset) + OfficerSkillsSize > length)
                throw ArchiveError(messages::RecordBeyondEnd(state.DataPath, k, offset, length));
        }
    };
    plan.pieces = [&state, reading](CheckedFile& data, std::uint64_t) {
        Layout& layout = reading->layout;
        std::vector<std::uint64_t>& currentPages = reading->currentPages;
        layout = layoutOf(state);
        std::vector<SavePiece> pieces(layout.stretches.size());
        currentPages.clear();
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            SavePiece& piece = pieces[p];
            piece.offset = std::uint64_t(layout.stretches[p].start);
            const std::size_t size = std::size_t(layout.stretches[p].end - layout.stretches[p].start);
            piece.current = SaveBytes(size);
            data.readExact(piece.offset, piece.current);
            piece.image = SaveBytes(size);
            CopyFingerprintingPages(piece.image.data(), piece.current.data(), size, currentPages);
        }
        const auto place = [&](std::int32_t k) {
            const std::size_t p = layout.stretchOf.empty() ? 0 : layout.stretchOf[std::size_t(k)];
            return pieces[p].image.data() + (state.Locators[k].Offset - layout.stretches[p].start);
        };
        for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
            // Records lie in no particular order: their places are asked for ahead.
            if (k + PrefetchAhead < state.OfficerCount) {
                std::uint8_t* const ahead = place(k + PrefetchAhead);
                prefetchForWrite(ahead);
                prefetchForWrite(ahead + OfficerSkillsSize - 1);
            }
            std::memcpy(place(k), state.SkillRecords[k].Slots.data(), OfficerSkillsSize);
        }
        for (SavePiece& piece : pieces)
            piece.replacement = piece.image;
        return pieces;
    };
    // The records as they lie on the disk now, and as they will once written.
    plan.checkUnchanged = [&state, reading](std::span<const SavePiece> pieces) {
        const Layout& layout = reading->layout;
        const std::vector<std::uint64_t>& currentPages = reading->currentPages;
        const auto at = [&](const SaveBytes SavePiece::*bytes) {
            return [&, bytes](std::size_t k) {
                const std::size_t p = layout.stretchOf.empty() ? 0 : layout.stretchOf[k];
                return (pieces[p].*bytes).data() + (state.Locators[k].Offset - layout.stretches[p].start);
            };
        };
        const auto pages = [&](const SaveBytes SavePiece::*bytes) {
            std::vector<std::uint64_t> fingerprints;
            for (const SavePiece& piece : pieces)
                AppendFingerprintsOfBytes(piece.*bytes, fingerprints);
            return fingerprints;
        };
        TableFingerprints& known = *state.SkillTableOnDisk;
        if (!known.known())
            return;
        // A table its saves wrote is found page by page; the one loaded, record by record.
        if (!known.wrote(currentPages)
            && FingerprintsOfPlaces(state.Locators.size(), at(&SavePiece::current)) != known.loaded)
            throw ArchiveError(messages::TableChangedOnDisk("技能表", state.DataPath));
        known.willWrite(pages(&SavePiece::image));
        if (state.BoardTableOnDisk->known() && SkillSpanOverlapsBoardTable(state))
            state.BoardTableOnDisk->forget();
    };
    return plan;
}

void SaveOfficerSkills(const ArchiveState& state)
{
    JournaledSave(state.DataPath, SaveKind::SkillRecords, SkillRecordsPlan(state));
}

} // namespace quorlane
