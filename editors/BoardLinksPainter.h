#pragma once

#include <vector>

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "archive/BoardLinks.h"

class QPainter;

namespace quorlane {

// The colours of the drawn links, light enough for the grid, the cells and their text
// to read as before; a pointed slot's links are drawn stronger.
namespace linkcolours {
inline const QColor Agreeing(125, 160, 215);
inline const QColor OneSided(240, 160, 70);
inline const QColor AgreeingStrong(25, 85, 205);
inline const QColor OneSidedStrong(215, 105, 0);
} // namespace linkcolours

// Grid units to the board window's pixels: the grid's top left corner and the pitch of
// its cells.
struct GridPixels {
    QPointF origin;
    double pitch = 48;

    QPointF at(const GridPoint& point) const
    {
        return origin + QPointF(point.x * pitch, point.y * pitch);
    }
};

// Draws the lines of a board: a line from cell centre to cell centre with an arrow head
// where it enters the cell of the slot it unlocks, dashed in the warning colour when its
// counterpart is missing, ending with a mark at the grid's edge where a slot is drawn
// nowhere. The lines of `strongSlot` (-1 for none) are drawn last, stronger.
void PaintBoardLines(QPainter& painter, const GridPixels& grid, const std::vector<BoardLine>& lines,
                     int strongSlot);

// The board window's layer of links: it lies above the grid lines and under the cells,
// which cover the lines where they hold a slot; it takes no mouse input.
class BoardLinksPainter : public QWidget {
public:
    BoardLinksPainter(const GridPixels& grid, QWidget* board);

    void setLines(std::vector<BoardLine> lines);
    void setStrongSlot(int slot);
    const std::vector<BoardLine>& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridPixels grid_;
    std::vector<BoardLine> lines_;
    int strongSlot_ = -1;
};

} // namespace quorlane
