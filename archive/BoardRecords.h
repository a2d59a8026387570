#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/ReadIntoAllocator.h"

namespace quorlane {

inline constexpr int BoardNodeSize = 8;
inline constexpr int OfficerBoardSize = 392;  // 49 nodes of 8 bytes, no header
inline constexpr std::uint8_t NoLink = 255;

// Where each field of a node lies among its eight bytes.
inline constexpr int FirstUnlockByte = 3;  // bytes 0..2 require, 3..5 unlock
inline constexpr int LinkByteCount = 6;
inline constexpr int NodeXByte = 6;
inline constexpr int NodeYByte = 7;

// One node of a skill board: NodeBytes[0..2] requirement links, [3..5] unlock links
// (slot numbers 0..48, 255 for none), [6] X (column 0..19), [7] Y (row 0..7).
// Nothing here enforces those ranges; the file may hold anything.
struct BoardNode {
    std::array<std::uint8_t, BoardNodeSize> NodeBytes{};

    // Link k (0..5): 0..2 the requirements, 3..5 the unlocks.
    constexpr std::uint8_t link(int k) const { return NodeBytes[std::size_t(k)]; }
    constexpr void setLink(int k, std::uint8_t slot) { NodeBytes[std::size_t(k)] = slot; }
    // The column and row of the node's cell.
    constexpr std::uint8_t x() const { return NodeBytes[NodeXByte]; }
    constexpr std::uint8_t y() const { return NodeBytes[NodeYByte]; }
    constexpr void setCell(std::uint8_t column, std::uint8_t row)
    {
        NodeBytes[NodeXByte] = column;
        NodeBytes[NodeYByte] = row;
    }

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
