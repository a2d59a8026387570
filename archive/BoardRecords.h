#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "archive/ReadIntoAllocator.h"

namespace quorlane {

inline constexpr int BoardNodeSize = 8;
inline constexpr int OfficerBoardSize = 392;  // 49 nodes of 8 bytes, no header
inline constexpr std::uint8_t NoLink = 255;

// One node of a skill board: NodeBytes[0..2] requirement links, [3..5] unlock links
// (slot numbers 0..48, 255 for none), [6] X (column 0..19), [7] Y (row 0..7).
// Nothing here enforces those ranges; the file may hold anything.
struct BoardNode {
    std::array<std::uint8_t, BoardNodeSize> NodeBytes{};

    friend bool operator==(const BoardNode&, const BoardNode&) = default;
};

// One officer's board: node k belongs to skill slot k.
struct OfficerBoard {
    std::array<BoardNode, 49> Nodes{};

    friend bool operator==(const OfficerBoard&, const OfficerBoard&) = default;
};

// The boards of all officers, indexed by officer: a std::vector in every use, whose
// allocator lets LoadBoards read the table into it without zeroing it first.
using BoardArray = std::vector<OfficerBoard, ReadIntoAllocator<OfficerBoard>>;

} // namespace quorlane
