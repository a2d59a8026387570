#pragma once

// The geometry of the skill board: 20 columns by 8 rows of cells, cell n = X + 20 x Y,
// and the grid lines along the cells' edges. Positions are in twips.

#include <array>
#include <cstdint>

#include "archive/BoardRecords.h"

namespace quorlane {

inline constexpr int BoardColumns = 20;
inline constexpr int BoardRows = 8;
inline constexpr int BoardCellCount = BoardColumns * BoardRows;  // 160

// The cell number of column X and row Y. X and Y are not range-checked one by one: only
// the cell number counts, so X = 25, Y = 0 is cell 25.
constexpr std::int32_t CellIndex(std::int32_t x, std::int32_t y)
{
    return x + BoardColumns * y;
}

struct CellXY {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// Column and row of cell n (0..159), the inverse of CellIndex inside the grid.
constexpr CellXY CellPosition(std::int32_t n)
{
    return {n % BoardColumns, n / BoardColumns};
}

struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int CellPitch = 720;
inline constexpr int CellSize = 735;  // neighbouring cells overlap by 15 twips
inline constexpr int GridLeft = 240;
inline constexpr int GridTop = 600;

// Where cell n (0..159) lies on the board window.
constexpr TwipsBox CellBox(int n)
{
    const CellXY at = CellPosition(n);
    return {GridLeft + CellPitch * at.X, GridTop + CellPitch * at.Y, CellSize, CellSize};
}

// The grid lines, Line1(0..29): 21 vertical lines along the columns' left edges
// (k = 0..20, the last one closing the grid on the right) and 9 horizontal lines along
// the rows' top edges (k = 0..8). The elements were numbered in the order they were
// drawn, not in grid order; these tables give the element of each line.
inline constexpr int GridLineCount = 30;
inline constexpr std::array<int, BoardColumns + 1> VerticalLineElement{
    3, 4, 11, 12, 14, 15, 16, 17, 18, 20, 19, 22, 23, 24, 25, 26, 27, 29, 28, 21, 13};
inline constexpr std::array<int, BoardRows + 1> HorizontalLineElement{
    6, 5, 0, 1, 2, 8, 9, 10, 7};

struct TwipsLine {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// The end points of grid line element e (0..29). Every line reaches 120 twips beyond
// the grid at both ends.
constexpr TwipsLine GridLine(int element)
{
    for (int k = 0; k <= BoardColumns; ++k) {
        if (VerticalLineElement[k] == element) {
            const int x = GridLeft + CellPitch * k;
            return {x, GridTop - 120, x, GridTop + CellPitch * BoardRows + 120};
        }
    }
    for (int k = 0; k <= BoardRows; ++k) {
        if (HorizontalLineElement[k] == element) {
            const int y = GridTop + CellPitch * k;
            return {GridLeft - 120, y, GridLeft + CellPitch * BoardColumns + 120, y};
        }
    }
    return {};
}

// Which slot each cell shows, -1 for an empty cell. Slots are placed in increasing order,
// so of several slots naming one cell the highest wins. A node whose cell number lies
// outside the grid is placed nowhere (it stays as it is in the table).
constexpr std::array<std::int32_t, BoardCellCount> CellSlots(const OfficerBoard& board)
{
    std::array<std::int32_t, BoardCellCount> drawn{};
    drawn.fill(-1);
    for (int s = 0; s < static_cast<int>(board.Nodes.size()); ++s) {
        const auto& bytes = board.Nodes[s].NodeBytes;
        const std::int32_t n = CellIndex(bytes[6], bytes[7]);
        if (n >= 0 && n < BoardCellCount)
            drawn[n] = s;
    }
    return drawn;
}

} // namespace quorlane
