#include "archive/BoardTable.h"

#include <cstddef>
#include <new>
#include <utility>
#include <span>
#include <type_traits>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/CheckedFile.h"
#include "archive/SubFile.h"

namespace quorlane {

namespace {

bool tableInside(std::int32_t start, std::int32_t count, std::uint64_t length)
{
    return start >= 0 && count > 0 && std::uint64_t(start) + std::uint64_t(count) * OfficerBoardSize <= length;
}

// Every field of the table is one byte: byte b of node k of officer i lies at
// BoardTableStart + 392 i + 8 k + b, and NodeBytes[b] of Nodes[k] of board i lies at
// 392 i + 8 k + b of the array, with nothing before, between or after. So the array of
// boards holds exactly the bytes of the table, in the file's order, and is read into and
// written from in one block. Decoding the nodes out of a buffer of the read's bytes
// instead costs a second pass over as much new memory: measured, it made the load 2.0
// times slower at 10 000 officers and 2.4 times at 100 000.
static_assert(sizeof(BoardNode) == BoardNodeSize && sizeof(OfficerBoard) == OfficerBoardSize);
static_assert(offsetof(BoardNode, NodeBytes) == 0 && offsetof(OfficerBoard, Nodes) == 0);
static_assert(sizeof(std::declval<BoardNode>().NodeBytes[0]) == 1 && sizeof(std::declval<OfficerBoard>().Nodes) == OfficerBoardSize);
static_assert(alignof(OfficerBoard) == 1 && std::is_trivially_copyable_v<OfficerBoard>);

std::span<std::uint8_t> tableBytes(BoardArray& boards)
{
    return {reinterpret_cast<std::uint8_t*>(boards.data()), boards.size() * OfficerBoardSize};
}

void loadBoards(ArchiveState& state)
{
    if (state.OfficerCount <= 0)
        throw ArchiveError(messages::NoSkillTable());

    CheckedFile data(state.DataPath, FileMode::Read, FileRole::Data);
    const std::uint64_t length = data.size();
    if (!tableInside(state.BoardTableStart, state.OfficerCount, length))
        throw ArchiveError(messages::BoardTableOutside(state.DataPath, state.BoardTableStart, state.OfficerCount, length));

    // Boards left unwritten, for the read to fill: it is the only pass over them.
    BoardArray boards;
    AppendUnwritten(boards, std::size_t(state.OfficerCount));
    data.readExact(std::uint64_t(state.BoardTableStart), tableBytes(boards));
    data.close();
    std::vector<std::uint64_t> onDisk = FingerprintsOfBytes(tableBytes(boards));
    state.BoardRecords = std::move(boards);
    state.BoardTableOnDisk = KnownTable(std::move(onDisk));
}

} // namespace

void LocateBoardTable(ArchiveState& state)
{
    try {
        state.BoardTableStart = SubFileStart(state, BoardTableSubFile);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(state.DataPath));
    }
}

void LoadBoards(ArchiveState& state)
{
    try {
        loadBoards(state);
    } catch (const std::bad_alloc&) {
        throw ArchiveError(messages::OutOfMemory(state.DataPath, state.OfficerCount));
    }
}

} // namespace quorlane
