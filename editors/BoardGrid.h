#pragma once

// Where the board's cells and grid lines lie on the board window, in twips (the grid
// itself, 20 columns by 8 rows, is archive/BoardGeometry.h's).

#include <array>
#include <cstdint>

#include <QPoint>
#include <QRect>

#include "archive/BoardGeometry.h"
#include "platform/Twips.h"

namespace quorlane {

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
inline constexpr std::array<int, GridColumns + 1> VerticalLineElement{
    3, 4, 11, 12, 14, 15, 16, 17, 18, 20, 19, 22, 23, 24, 25, 26, 27, 29, 28, 21, 13};
inline constexpr std::array<int, GridRows + 1> HorizontalLineElement{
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
    for (int k = 0; k <= GridColumns; ++k) {
        if (VerticalLineElement[k] == element) {
            const int x = GridLeft + CellPitch * k;
            return {x, GridTop - 120, x, GridTop + CellPitch * GridRows + 120};
        }
    }
    for (int k = 0; k <= GridRows; ++k) {
        if (HorizontalLineElement[k] == element) {
            const int y = GridTop + CellPitch * k;
            return {GridLeft - 120, y, GridLeft + CellPitch * GridColumns + 120, y};
        }
    }
    return {};
}

// Where cell n (0..159) lies on the board window, in pixels.
inline QRect CellPixels(int n)
{
    const TwipsBox box = CellBox(n);
    return TwipsRect(box.left, box.top, box.width, box.height);
}

// The cell whose box holds a point of the board window, -1 beside the grid. Neighbouring
// cells overlap by a pixel; the one made later lies on top.
inline int CellAt(const QPoint& at)
{
    for (int n = GridCells - 1; n >= 0; --n)
        if (CellPixels(n).contains(at))
            return n;
    return -1;
}

} // namespace quorlane
