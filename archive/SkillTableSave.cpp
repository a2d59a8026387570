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

constexpr std::int32_t PrefetchAhead = 16;

bool hasSkillTable(const ArchiveState& state)
{
    return state.OfficerCount > 0 && state.Locators.size() == std::size_t(state.OfficerCount)
        && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

using Layout = RecordStretches;

Layout layoutOf(const ArchiveState& state)
{
    RecordSpan span;
    for (const OfficerLocator& locator : state.Locators)
        span.take(locator.Offset);
    return StretchesOf(state.Locators, span);
}

void checkRecordsFit(const ArchiveState& state, std::uint64_t length)
{
    for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
        const std::int32_t offset = state.Locators[k].Offset;
        if (offset < 0 || std::uint64_t(offset) + OfficerSkillsSize > length)
            throw ArchiveError(messages::RecordBeyondEnd(state.DataPath, k, offset, length));
    }
}

// Records built in memory, not read into stretches of the file (SkillRecords.h): each
// piece is read, the records are laid over its bytes in officer order (of two records
// sharing bytes the higher officer index wins, as writing them one by one would leave
// it) and the piece goes back in one write.
SavePlan inMemoryPlan(const ArchiveState& state)
{

    // Shared by the plan's steps, which may outlive this call.
    struct Reading {
        Layout layout;
        std::vector<std::uint64_t> currentPages;  // what the pieces hold on the disk, page by page
    };
    const auto reading = std::make_shared<Reading>();
    SavePlan plan;
    plan.check = [&](std::uint64_t length) { checkRecordsFit(state, length); };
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
    plan.checkUnchanged = [&state, reading](std::span<SavePiece> pieces) {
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
        // (A table whose load is fingerprinted later was read into stretches: only an
        // array resized since comes here, and its load is not checked.)
        if (!known.wrote(currentPages) && !known.loadedLater
            && FingerprintsOfPlaces(state.Locators.size(), at(&SavePiece::current)) != known.loaded)
            throw ArchiveError(messages::TableChangedOnDisk("技能表", state.DataPath));
        known.willWrite(pages(&SavePiece::image));
        if (state.BoardTableOnDisk->known() && SkillSpanOverlapsBoardTable(state))
            state.BoardTableOnDisk->forget();
    };
    return plan;
}

// Whether every officer's record is the view of its locator's bytes in the stretches its
// array was read into, as the loads leave it.
bool readFromItsStretches(const ArchiveState& state)
{
    const SkillArray& records = state.SkillRecords;
    const std::vector<SkillStretch>& stretches = records.stretches();
    if (stretches.empty())
        return false;
    for (std::size_t k = 0; k < state.Locators.size(); ++k) {
        const std::size_t place = records.placeOf(k);
        std::size_t s = 0;
        if (stretches.size() > 1) {
            const auto after = std::upper_bound(stretches.begin(), stretches.end(), place,
                                                [](std::size_t value, const SkillStretch& stretch) { return value < stretch.at; });
            if (after == stretches.begin())
                return false;
            s = std::size_t(after - stretches.begin()) - 1;
        }
        const SkillStretch& stretch = stretches[s];
        if (place < stretch.at || place + OfficerSkillsSize > stretch.at + stretch.length
            || stretch.fileOffset + std::int64_t(place - stretch.at) != state.Locators[k].Offset)
            return false;
    }
    return true;
}

// The stretches' bytes one after the other, with every record laid over them in officer
// order from `records`, of which `base` holds the stretches' bytes.
SaveBytes laidOver(const SkillArray& records, const std::uint8_t* const* base)
{
    const std::vector<SkillStretch>& stretches = records.stretches();
    std::size_t total = 0;
    for (const SkillStretch& stretch : stretches)
        total += stretch.length;
    SaveBytes image(total);
    std::vector<std::size_t> startOf(stretches.size());
    std::size_t from = 0;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        startOf[s] = from;
        std::memcpy(image.data() + from, base[s], stretches[s].length);
        from += stretches[s].length;
    }
    const auto placeInImage = [&](std::size_t k) {
        const std::size_t place = records.placeOf(k);
        std::size_t s = 0;
        if (stretches.size() > 1)
            s = std::size_t(std::upper_bound(stretches.begin(), stretches.end(), place,
                                             [](std::size_t value, const SkillStretch& stretch) { return value < stretch.at; })
                            - stretches.begin()) - 1;
        return startOf[s] + (place - stretches[s].at);
    };
    const std::vector<std::uint32_t>& own = records.privateOfficers();
    if (base[0] == records.bufferBytes() + stretches[0].at) {
        // The buffer holds every other record where it belongs: only the records of their
        // own are laid over it.
        for (const std::uint32_t k : own)
            std::memcpy(image.data() + placeInImage(k), records[k].Slots.data(), OfficerSkillsSize);
        return image;
    }
    for (std::size_t k = 0; k < records.size(); ++k)
        std::memcpy(image.data() + placeInImage(k), records[k].Slots.data(), OfficerSkillsSize);
    return image;
}

// The bytes the file held at the last load or save at buffer offset `at`, `length` of them
// (within one stretch), copied to `out`.
void knownBytes(const SkillArray& records, std::size_t at, std::size_t length, std::uint8_t* out)
{
    while (length > 0) {
        const std::size_t page = at / SkillPage;
        const std::size_t within = at % SkillPage;
        const std::size_t n = std::min(length, SkillPage - within);
        std::memcpy(out, records.knownPage(page) + within, n);
        out += n;
        at += n;
        length -= n;
    }
}

// Whether the pieces' current bytes are what the file held at the last load or save, page
// by page: a compare of the bytes, the pages kept aside where edits changed the buffer.
// When `pages` holds the fingerprints of that version (one per page), a page kept is
// told by its fingerprint there instead, then fingerprinted anew in it from the buffer,
// each while at hand.
bool currentIsKnown(const SkillArray& records, std::span<const SavePiece> pieces, std::vector<std::uint64_t>* pages)
{
    const std::vector<SkillStretch>& stretches = records.stretches();
    std::size_t index = 0;
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        const std::uint8_t* const current = pieces[s].current.data();
        for (std::size_t from = 0; from < stretches[s].length; from += SkillPage, ++index) {
            const std::size_t n = std::min(SkillPage, stretches[s].length - from);
            const std::size_t page = (stretches[s].at + from) / SkillPage;
            if (pages != nullptr && records.pageKept(page)) {
                // An edited page as the last save wrote it is known by that save's
                // fingerprint of it: the bytes on the disk are fingerprinted rather than
                // compared with the copy kept aside, one pass over one of the two.
                if (PageFingerprint(current + from, n) != (*pages)[index])
                    return false;
                (*pages)[index] = PageFingerprint(records.bufferBytes() + page * SkillPage, n);
                continue;
            }
            if (std::memcmp(current + from, records.knownPage(page), n) != 0)
                return false;
        }
    }
    return true;
}

// Whether every record on the disk is what the file held there at the last load or save
// (the bytes between records aside).
bool recordsAreKnown(const SkillArray& records, std::span<const SavePiece> pieces)
{
    const std::vector<SkillStretch>& stretches = records.stretches();
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::size_t place = records.placeOf(k);
        std::size_t s = 0;
        if (stretches.size() > 1)
            s = std::size_t(std::upper_bound(stretches.begin(), stretches.end(), place,
                                             [](std::size_t value, const SkillStretch& stretch) { return value < stretch.at; })
                            - stretches.begin()) - 1;
        std::uint8_t known[OfficerSkillsSize];
        knownBytes(records, place, OfficerSkillsSize, known);
        if (std::memcmp(pieces[s].current.data() + (place - stretches[s].at), known, OfficerSkillsSize) != 0)
            return false;
    }
    return true;
}

// One fingerprint per page of the stretches, of the bytes page(stretch, from) gives.
template <typename PageBytes>
std::vector<std::uint64_t> pagesOf(const SkillArray& records, PageBytes&& bytesOf)
{
    std::vector<std::uint64_t> pages;
    const std::vector<SkillStretch>& stretches = records.stretches();
    for (std::size_t s = 0; s < stretches.size(); ++s)
        for (std::size_t from = 0; from < stretches[s].length; from += SkillPage)
            pages.push_back(PageFingerprint(bytesOf(s, from), std::min(SkillPage, stretches[s].length - from)));
    return pages;
}

// The stretches are read for the journal and written from the buffer the records live in
// (SkillRecords.h): nothing is copied, unless records of their own (sharing bytes) must
// be laid over the buffer, or the file changed between records since.
SavePlan stretchesPlan(const ArchiveState& state)
{
    struct Reading {
        SaveBytes image;  // what the pieces' replacements point into, when not the buffer
    };
    const auto reading = std::make_shared<Reading>();
    SavePlan plan;
    plan.check = [&](std::uint64_t length) { checkRecordsFit(state, length); };
    plan.pieces = [&state, reading](CheckedFile& data, std::uint64_t) {
        const SkillArray& records = state.SkillRecords;
        const std::vector<SkillStretch>& stretches = records.stretches();
        std::vector<SavePiece> pieces(stretches.size());
        for (std::size_t s = 0; s < stretches.size(); ++s) {
            SavePiece& piece = pieces[s];
            piece.offset = std::uint64_t(stretches[s].fileOffset);
            piece.current = SaveBytes(stretches[s].length);
            data.readExact(piece.offset, piece.current);
            piece.replacement = records.stretchBytes(s);
        }
        reading->image = SaveBytes();
        if (!records.privateOfficers().empty()) {
            std::vector<const std::uint8_t*> base(stretches.size());
            for (std::size_t s = 0; s < stretches.size(); ++s)
                base[s] = records.bufferBytes() + stretches[s].at;
            reading->image = laidOver(records, base.data());
        }
        std::size_t from = 0;
        for (std::size_t s = 0; s < stretches.size() && !reading->image.empty(); ++s) {
            pieces[s].replacement = std::span<const std::uint8_t>(reading->image.data() + from, stretches[s].length);
            from += stretches[s].length;
        }
        return pieces;
    };
    plan.checkUnchanged = [&state, reading](std::span<SavePiece> pieces) {
        const SkillArray& records = state.SkillRecords;
        const std::vector<SkillStretch>& stretches = records.stretches();
        TableFingerprints& known = *state.SkillTableOnDisk;
        std::vector<std::uint64_t>& savedPages = records.savedPages();
        const auto currentPages = [&] {
            return pagesOf(records, [&](std::size_t s, std::size_t from) { return pieces[s].current.data() + from; });
        };
        // The records laid over the bytes the file holds now, which the pieces then write:
        // the bytes between records go back as the file holds them.
        const auto layOverCurrent = [&] {
            std::vector<const std::uint8_t*> base(stretches.size());
            for (std::size_t s = 0; s < stretches.size(); ++s)
                base[s] = pieces[s].current.data();
            reading->image = laidOver(records, base.data());
            std::size_t from = 0;
            for (std::size_t s = 0; s < stretches.size(); ++s) {
                pieces[s].replacement = std::span<const std::uint8_t>(reading->image.data() + from, stretches[s].length);
                from += stretches[s].length;
            }
        };
        std::size_t pageCount = 0;
        for (const SkillStretch& stretch : stretches)
            pageCount += (stretch.length + SkillPage - 1) / SkillPage;
        // What the file will hold, when only the pages kept since the last save changed:
        // those pages fingerprinted anew while they are compared, the others as that save
        // left them.
        std::vector<std::uint64_t> nextPages;
        bool nextPagesTaken = false;
        if (!known.known()) {
            // Nothing is known of the disk (a save of the board table wrote into the
            // stretches): the bytes between records go back as the file holds them now.
            layOverCurrent();
        } else if (known.uncheckedForBench) {
        } else {
            const bool incremental = savedPages.size() == pageCount && records.privateOfficers().empty();
            if (incremental)
                nextPages = savedPages;
            const bool asKnown = currentIsKnown(records, pieces, incremental ? &nextPages : nullptr);
            nextPagesTaken = asKnown && incremental;
            bool betweenChanged = false;
            if (!asKnown) {
                if (recordsAreKnown(records, pieces)) {
                    // Only bytes between records changed: they go back as the file holds them.
                    betweenChanged = true;
                } else {
                    if (known.loadedLater) {
                        known.loaded = pagesOf(records, [&](std::size_t s, std::size_t from) {
                            return records.knownPage((stretches[s].at + from) / SkillPage);
                        });
                        known.loadedLater = false;
                    }
                    const std::vector<std::uint64_t> now = currentPages();
                    if (now != known.loaded && !known.wrote(now))
                        throw ArchiveError(messages::TableChangedOnDisk("技能表", state.DataPath));
                }
            }
            if (known.loadedLater) {
                // The first save after the load: the table as loaded is the one on the disk.
                known.loaded = asKnown ? currentPages() : pagesOf(records, [&](std::size_t s, std::size_t from) {
                    return records.knownPage((stretches[s].at + from) / SkillPage);
                });
                known.loadedLater = false;
            }
            if (betweenChanged) {
                layOverCurrent();
            }
        }
        if (known.known() && !known.uncheckedForBench) {
            if (nextPagesTaken && reading->image.empty())
                savedPages = std::move(nextPages);
            else
                savedPages = pagesOf(records, [&](std::size_t s, std::size_t from) { return pieces[s].replacement.data() + from; });
            known.willWrite(savedPages);
        } else {
            savedPages.clear();
        }
        if (!reading->image.empty()) {
            records.savedAs(std::span<const std::uint8_t>(reading->image.data(), reading->image.size()));
            // The pieces now write the buffer's own bytes.
            for (std::size_t s = 0; s < stretches.size(); ++s)
                pieces[s].replacement = records.stretchBytes(s);
            reading->image = SaveBytes();
        } else {
            records.savedAs();
        }
        if (state.BoardTableOnDisk->known() && SkillSpanOverlapsBoardTable(state))
            state.BoardTableOnDisk->forget();
    };
    return plan;
}

} // namespace

SavePlan SkillRecordsPlan(const ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());
    if (!readFromItsStretches(state))
        return inMemoryPlan(state);
    return stretchesPlan(state);
}

void SaveOfficerSkills(const ArchiveState& state)
{
    JournaledSave(state.DataPath, SaveKind::SkillRecords, SkillRecordsPlan(state));
}

} // namespace quorlane
