// The save of the board table, through the save journal.
#include <algorithm>
#include <span>
#include <type_traits>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "archive/GuardMessages.h"
#include "archive/JournaledSave.h"
#include "archive/SavePlans.h"
#include "archive/TableFingerprints.h"

namespace quorlane {

namespace {

// The save writes the boards' memory to the file as it stands, so a board must be exactly its 392
// file bytes, without padding.
static_assert(sizeof(OfficerBoard) == OfficerBoardSize && alignof(OfficerBoard) == 1
              && std::is_trivially_copyable_v<OfficerBoard>);

// The sign of `start` is tested before the casts, since a negative one would become a huge
// unsigned number. The sum is taken in 64 bits, where two 32-bit inputs cannot overflow it. With
// start 100 and count 2 the table ends at 884, so a length of 884 passes and 883 does not.
bool tableInside(std::int32_t start, std::int32_t count, std::uint64_t length)
{
    return start >= 0 && count > 0 && std::uint64_t(start) + std::uint64_t(count) * OfficerBoardSize <= length;
}

} // namespace

// The table is read as it is now (for the journal) and written whole in one write.
SavePlan BoardTablePlan(const ArchiveState& state)
{
    // The check below measures the table by OfficerCount but the write takes its size from
    // BoardRecords, so the two must agree for the check to cover the write.
    if (state.OfficerCount <= 0 || state.BoardRecords.size() != std::size_t(state.OfficerCount))
        throw ArchiveError(messages::NoBoards());

    SavePlan plan;
    // This callback and the two below hold `state` by reference, so it must outlive the plan.
    plan.check = [&](std::uint64_t length) {
        if (!tableInside(state.BoardTableStart, state.OfficerCount, length))
            throw ArchiveError(messages::BoardTableBeyondEnd(state.DataPath, state.BoardTableStart, state.OfficerCount, length));
    };
    plan.pieces = [&](CheckedFile& data, std::uint64_t) {
        std::vector<SavePiece> pieces(1);
        SavePiece& table = pieces.front();
        table.offset = std::uint64_t(state.BoardTableStart);
        table.replacement = {reinterpret_cast<const std::uint8_t*>(state.BoardRecords.data()),
                             state.BoardRecords.size() * OfficerBoardSize};
        table.current = SaveBytes(table.replacement.size());
        data.readExact(table.offset, table.current);
        return pieces;
    };
    plan.checkUnchanged = [&](std::span<SavePiece> pieces) {
        TableFingerprints& known = *state.BoardTableOnDisk;
        const std::vector<std::uint64_t> now = FingerprintsOfBytes(pieces.front().current);
        // Without known fingerprints there is nothing to compare. Otherwise the bytes on disk must
        // match the loaded ones or ones that wrote() accepts, or the save would overwrite a change
        // made elsewhere.
        if (known.known() && now != known.loaded && !known.wrote(now))
            throw ArchiveError(messages::TableChangedOnDisk("技能盘表", state.DataPath));
        // Recorded only after the test above, so a refused save leaves the fingerprints as they
        // were.
        known.willWrite(FingerprintsOfBytes(pieces.front().replacement));
        // Where the two tables share bytes, this write can change what the skill table's
        // fingerprints were taken from.
        if (state.SkillTableOnDisk->known() && SkillSpanOverlapsBoardTable(state))
            state.SkillTableOnDisk->forget();
    };
    return plan;
}

bool SkillSpanOverlapsBoardTable(const ArchiveState& state)
{
    if (state.BoardRecords.empty() || state.BoardTableStart < 0 || state.Locators.empty())
        return false;
    std::int64_t first = std::int64_t{state.Locators.front().Offset};
    std::int64_t last = first;
    // The locators need not be in file order, so the lowest and highest offsets are searched for.
    for (const OfficerLocator& locator : state.Locators) {
        first = std::min(first, std::int64_t{locator.Offset});
        last = std::max(last, std::int64_t{locator.Offset});
    }
    const std::int64_t start = state.BoardTableStart;
    const std::int64_t end = start + std::int64_t(state.BoardRecords.size()) * OfficerBoardSize;
    // Both ranges exclude their end, so touching is no overlap: two boards at 1000 end at 1784,
    // and skills starting at 1784 are clear of them.
    return start < last + OfficerSkillsSize && first < end;
}

void SaveFile_UI(const ArchiveState& state)
{
    JournaledSave(state.DataPath, SaveKind::BoardTable, BoardTablePlan(state));
}

} // namespace quorlane
