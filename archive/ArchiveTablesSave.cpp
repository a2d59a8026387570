// The save of both tables in one journaled save.
#include "archive/ArchiveTablesSave.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "archive/JournaledSave.h"
#include "archive/SavePlans.h"

namespace quorlane {

namespace {

std::uint64_t endOf(const SavePiece& piece)
{
    return piece.offset + piece.current.size();
}

// The pieces of both plans in increasing offset, none overlapping. Pieces that share
// bytes (a record laid inside the board table, in an archive built so) become one piece,
// read as the file holds it, with the lower plan's replacements laid first and the upper
// one's over them.
std::vector<SavePiece> mergedPieces(std::vector<SavePiece> lower, std::vector<SavePiece> upper)
{
    struct Layered {
        SavePiece* piece;
        int layer;
    };
    std::vector<Layered> all;
    all.reserve(lower.size() + upper.size());
    for (SavePiece& piece : lower)
        all.push_back({&piece, 0});
    for (SavePiece& piece : upper)
        all.push_back({&piece, 1});
    std::stable_sort(all.begin(), all.end(), [](const Layered& a, const Layered& b) { return a.piece->offset < b.piece->offset; });

    std::vector<SavePiece> merged;
    merged.reserve(all.size());
    std::size_t first = 0;
    while (first < all.size()) {
        std::uint64_t end = endOf(*all[first].piece);
        std::size_t last = first + 1;
        while (last < all.size() && all[last].piece->offset < end) {
            end = std::max(end, endOf(*all[last].piece));
            ++last;
        }
        if (last == first + 1) {
            merged.push_back(std::move(*all[first].piece));
            first = last;
            continue;
        }
        SavePiece joined;
        joined.offset = all[first].piece->offset;
        const std::size_t size = std::size_t(end - joined.offset);
        joined.current = SaveBytes(size);
        // The pieces of one cluster cover it without a gap: each begins before the end
        // of those before it.
        for (std::size_t p = first; p < last; ++p) {
            const SavePiece& piece = *all[p].piece;
            std::memcpy(joined.current.data() + (piece.offset - joined.offset), piece.current.data(), piece.current.size());
        }
        joined.image = SaveBytes(size);
        std::memcpy(joined.image.data(), joined.current.data(), size);
        for (const int layer : {0, 1}) {
            for (std::size_t p = first; p < last; ++p) {
                const SavePiece& piece = *all[p].piece;
                if (all[p].layer == layer)
                    std::memcpy(joined.image.data() + (piece.offset - joined.offset), piece.replacement.data(), piece.replacement.size());
            }
        }
        joined.replacement = joined.image;
        merged.push_back(std::move(joined));
        first = last;
    }
    return merged;
}

} // namespace

void SaveArchiveTables(const ArchiveState& state)
{
    SavePlan skills = SkillRecordsPlan(state);
    SavePlan boards = BoardTablePlan(state);
    SavePlan plan;
    plan.check = [&](std::uint64_t length) {
        skills.check(length);
        boards.check(length);
    };
    // Each table is checked against what this program loaded or saved on its own pieces,
    // before they are joined.
    plan.pieces = [&](CheckedFile& data, std::uint64_t length) {
        std::vector<SavePiece> skillPieces = skills.pieces(data, length);
        std::vector<SavePiece> boardPieces = boards.pieces(data, length);
        skills.checkUnchanged(skillPieces);
        boards.checkUnchanged(boardPieces);
        return mergedPieces(std::move(skillPieces), std::move(boardPieces));
    };
    JournaledSave(state.DataPath, SaveKind::SkillRecordsAndBoardTable, plan);
}

} // namespace quorlane
