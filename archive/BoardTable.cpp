#include "archive/BoardTable.h"

#include <span>
#include <type_traits>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/ArchiveFile.h"
#include "archive/SubFile.h"

namespace quorlane {

namespace {

bool tableInside(std::int32_t start, std::int32_t count, std::uint64_t length)
{
    return start >= 0 && count > 0 && std::uint64_t(start) + std::uint64_t(count) * OfficerBoardSize <= length;
}

// A board is nothing but its 392 bytes in file order, node after node, so an array of
// boards holds exactly the bytes of the table: it is read into and written from in one
// block, with no copy through a buffer of the same size.
static_assert(sizeof(BoardNode) == BoardNodeSize && sizeof(OfficerBoard) == OfficerBoardSize);
static_assert(alignof(OfficerBoard) == 1 && std::is_trivially_copyable_v<OfficerBoard>);

std::span<std::uint8_t> tableBytes(BoardArray& boards)
{
    return {reinterpret_cast<std::uint8_t*>(boards.data()), boards.size() * OfficerBoardSize};
}

} // namespace

void LocateBoardTable(ArchiveState& state)
{
    state.BoardTableStart = SubFileStart(state, BoardTableSubFile);
}

void LoadBoards(ArchiveState& state)
{
    if (state.OfficerCount <= 0)
        throw ArchiveError(messages::NoSkillTable());

    ArchiveFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    if (!tableInside(state.BoardTableStart, state.OfficerCount, length))
        throw ArchiveError(messages::BoardTableOutside(state.DataPath, state.BoardTableStart, state.OfficerCount, length));

    // Boards left unwritten, for the read to fill: it is the only pass over them.
    BoardArray boards;
    AppendUnwritten(boards, std::size_t(state.OfficerCount));
    data.readExact(std::uint64_t(state.BoardTableStart), tableBytes(boards));
    data.close();
    state.BoardRecords = std::move(boards);
}

} // namespace quorlane
