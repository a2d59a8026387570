#pragma once

// The board's grid as the board table uses it: 20 columns by 8 rows, cell n = X + 20 x Y
// for column X and row Y, and which cell each slot is drawn in. Where the cells lie on
// the board window is the window's own business (editors/BoardGrid.h).

#include <array>
#include <cstdint>
#include <string>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"

namespace quorlane {

inline constexpr int GridColumns = 20;
inline constexpr int GridRows = 8;
inline constexpr int GridCells = GridColumns * GridRows;  // 160

// The cell number of column X and row Y. X and Y are not range-checked one by one: only
// the cell number counts, so X = 25, Y = 0 is cell 25.
constexpr std::int32_t CellIndex(std::int32_t x, std::int32_t y)
{
    return x + GridColumns * y;
}

struct CellXY {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// Column and row of cell n (0..159), the inverse of CellIndex inside the grid.
constexpr CellXY CellPosition(std::int32_t n)
{
    return {n % GridColumns, n / GridColumns};
}

// The cell number X + 20 x Y of a node; only this number decides where a node is drawn.
constexpr std::int32_t NodeCell(const BoardNode& node)
{
    return CellIndex(node.x(), node.y());
}

// Whether a node's X and Y both lie inside the grid.
constexpr bool OnGrid(const BoardNode& node)
{
    return node.x() < GridColumns && node.y() < GridRows;
}

// Which slot each cell shows, -1 for an empty cell. Slots are placed in increasing order,
// so of several slots naming one cell the highest wins. A node whose cell number lies
// outside the grid is placed nowhere (it stays as it is in the table).
constexpr std::array<std::int32_t, GridCells> CellSlots(const OfficerBoard& board)
{
    std::array<std::int32_t, GridCells> shown{};
    shown.fill(-1);
    for (int s = 0; s < SlotCount; ++s) {
        const std::int32_t n = NodeCell(board.Nodes[std::size_t(s)]);
        if (n < GridCells)
            shown[std::size_t(n)] = s;
    }
    return shown;
}

// The cell each slot is drawn in, -1 for a slot drawn nowhere: its cell number is above
// 159, or a higher slot names the same cell and is drawn there instead.
constexpr std::array<std::int32_t, SlotCount> DrawnCells(const OfficerBoard& board)
{
    const std::array<std::int32_t, GridCells> shown = CellSlots(board);
    std::array<std::int32_t, SlotCount> cells{};
    cells.fill(-1);
    for (int n = 0; n < GridCells; ++n)
        if (shown[std::size_t(n)] >= 0)
            cells[std::size_t(shown[std::size_t(n)])] = n;
    return cells;
}

// "第 1 行第 1 列": a cell's place, as the board window and the fault texts name it,
// UTF-8.
inline std::string CellPlace(std::int32_t cell)
{
    const CellXY at = CellPosition(cell);
    return "第 " + std::to_string(at.Y + 1) + " 行第 " + std::to_string(at.X + 1) + " 列";
}

} // namespace quorlane
