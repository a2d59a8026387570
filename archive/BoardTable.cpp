#include "archive/BoardTable.h"

#include <cstring>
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

    std::vector<std::uint8_t> bytes(std::size_t(state.OfficerCount) * OfficerBoardSize);
    data.readExact(std::uint64_t(state.BoardTableStart), bytes);
    data.close();

    std::vector<OfficerBoard> boards(std::size_t(state.OfficerCount));
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const std::uint8_t* board = bytes.data() + i * OfficerBoardSize;
        for (std::size_t k = 0; k < boards[i].Nodes.size(); ++k)
            std::memcpy(boards[i].Nodes[k].NodeBytes.data(), board + k * BoardNodeSize, BoardNodeSize);
    }
    state.BoardRecords = std::move(boards);
}

void SaveFile_UI(const ArchiveState& state)
{
    if (state.OfficerCount <= 0 || state.BoardRecords.size() != std::size_t(state.OfficerCount))
        throw ArchiveError(messages::NoBoards());

    ResetDataFileAttributes(state.DataPath);
    ArchiveFile data(state.DataPath, FileMode::ReadWrite, FileRole::Data);
    const std::uint64_t length = data.size();
    if (!tableInside(state.BoardTableStart, state.OfficerCount, length))
        throw ArchiveError(messages::BoardTableBeyondEnd(state.DataPath, state.BoardTableStart, state.OfficerCount, length));

    std::vector<std::uint8_t> bytes(state.BoardRecords.size() * OfficerBoardSize);
    for (std::size_t i = 0; i < state.BoardRecords.size(); ++i) {
        std::uint8_t* board = bytes.data() + i * OfficerBoardSize;
        for (std::size_t k = 0; k < state.BoardRecords[i].Nodes.size(); ++k)
            std::memcpy(board + k * BoardNodeSize, state.BoardRecords[i].Nodes[k].NodeBytes.data(), BoardNodeSize);
    }
    data.writeAll(std::uint64_t(state.BoardTableStart), bytes);
    data.flush();
    data.close();
}

} // namespace quorlane
