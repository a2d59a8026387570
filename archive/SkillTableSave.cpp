// The save of the skill records, through the save journal.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/JournaledSave.h"
#include "archive/SkillTable.h"

namespace quorlane {

namespace {

// Records closer than this are written in one piece with the bytes between them, read
// just before and written back as they are; farther ones (a locator far from the others)
// start a piece of their own. A page: the bytes between records then add at most one
// page to what the flush writes out for each gap, where a write of its own costs a
// system call and a page as well.
constexpr std::int64_t PieceGap = 4096;
// No piece is larger than this, whatever the layout (a run of touching records aside).
constexpr std::int64_t PieceLimit = std::int64_t{256} << 20;

bool hasSkillTable(const ArchiveState& state)
{
    return state.OfficerCount > 0 && state.Locators.size() == std::size_t(state.OfficerCount)
        && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

struct Stretch {
    std::int64_t start;
    std::int64_t end;
};

// The offsets, which the save has checked to be 0 or more, in increasing order: a radix
// sort, whose cost grows with the officers alone.
std::vector<std::uint32_t> sortedOffsets(const std::vector<OfficerLocator>& locators)
{
    constexpr int DigitBits = 11;
    constexpr std::uint32_t DigitMask = (1u << DigitBits) - 1;
    std::vector<std::uint32_t> offsets(locators.size());
    for (std::size_t k = 0; k < locators.size(); ++k)
        offsets[k] = static_cast<std::uint32_t>(locators[k].Offset);
    std::vector<std::uint32_t> sorted(offsets.size());
    std::vector<std::size_t> next(std::size_t{DigitMask} + 1);
    for (int shift = 0; shift < 32; shift += DigitBits) {
        std::fill(next.begin(), next.end(), 0);
        for (const std::uint32_t offset : offsets)
            ++next[(offset >> shift) & DigitMask];
        if (next[(offsets.front() >> shift) & DigitMask] == offsets.size())
            continue;
        std::size_t position = 0;
        for (std::size_t& slot : next)
            position += std::exchange(slot, position);
        for (const std::uint32_t offset : offsets)
            sorted[next[(offset >> shift) & DigitMask]++] = offset;
        offsets.swap(sorted);
    }
    return offsets;
}

// The stretches the records are written in, in increasing offset.
std::vector<Stretch> stretchesOf(const ArchiveState& state)
{
    std::vector<Stretch> stretches;
    for (const std::uint32_t offset : sortedOffsets(state.Locators)) {
        const std::int64_t start = offset;
        const std::int64_t recordEnd = start + OfficerSkillsSize;
        if (!stretches.empty()) {
            Stretch& last = stretches.back();
            const bool touches = start <= last.end;
            if (touches || (start - last.end <= PieceGap && recordEnd - last.start <= PieceLimit)) {
                last.end = std::max(last.end, recordEnd);
                continue;
            }
        }
        stretches.push_back({start, recordEnd});
    }
    return stretches;
}

} // namespace

// Each piece is read, the records are laid over its bytes in officer order (of two
// records sharing bytes the higher officer index wins, as writing them one by one would
// leave it) and the piece goes back in one write.
void SaveOfficerSkills(const ArchiveState& state)
{
    if (!hasSkillTable(state))
        throw ArchiveError(messages::NoSkillTable());

    SavePlan plan;
    plan.check = [&](std::uint64_t length) {
        for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
            const std::int32_t offset = state.Locators[k].Offset;
            if (offset < 0 || std::uint64_t(offset) + OfficerSkillsSize > length)
                throw ArchiveError(messages::RecordBeyondEnd(state.DataPath, k, offset, length));
        }
    };
    plan.pieces = [&](ArchiveFile& data, std::uint64_t) {
        const std::vector<Stretch> stretches = stretchesOf(state);
        std::vector<SavePiece> pieces(stretches.size());
        for (std::size_t p = 0; p < stretches.size(); ++p) {
            SavePiece& piece = pieces[p];
            piece.offset = std::uint64_t(stretches[p].start);
            piece.current.resize(std::size_t(stretches[p].end - stretches[p].start));
            data.readExact(piece.offset, piece.current);
            piece.image = piece.current;
        }
        for (std::int32_t k = 0; k < state.OfficerCount; ++k) {
            const std::int64_t offset = state.Locators[k].Offset;
            std::size_t p = 0;
            if (pieces.size() > 1) {
                const auto after = std::upper_bound(stretches.begin(), stretches.end(), offset,
                                                    [](std::int64_t value, const Stretch& s) { return value < s.start; });
                p = std::size_t(after - stretches.begin()) - 1;
            }
            std::memcpy(pieces[p].image.data() + (offset - stretches[p].start), state.SkillRecords[k].Slots.data(),
                        OfficerSkillsSize);
        }
        for (SavePiece& piece : pieces)
            piece.replacement = piece.image;
        return pieces;
    };
    JournaledSave(state.DataPath, SaveKind::SkillRecords, plan);
}

} // namespace quorlane
